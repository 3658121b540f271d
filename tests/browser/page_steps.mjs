// The steps the page's tests take through the program, as a person would: a level chosen at the
// menu, its pause ended, its stimulus answered, the report closed.
import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';

import { PageSession, sleep } from './page_session.mjs';

export const menuText = 'Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit:';
export const block = 0xdb;

// Chooses a level at the menu and waits for its blank screen.
export async function startLevel(session, level) {
  await session.type(`${level}`);
  await session.press('Enter');
  assert.ok(await session.waitFor((shown) => PageSession.rowOf(shown, 5).text.trim() === ''));
}

// The break's last key ends the program, and the page says so.
export async function assertEndsAfterAKey(session) {
  await session.press('Space');
  await sleep(300);
  assert.ok(await session.ended());
}

// A suite on a page of its own, opened (as PageSession.open takes `options`) before its tests and
// closed after them.
export function onAPage(name, tests, options) {
  describe(name, () => {
    const page = {};
    before(async () => { page.session = await PageSession.open(options); });
    after(async () => { await page.session?.close(); });
    tests(page);
  });
}

// Runs a level from the menu: its number and Enter, a lone Shift to end the blank pause, then
// waits for the stimulus (the square, or the button's "["), which `answer` then answers after a
// person's reaction time: a key within the stimulus's own hundredth is cheating.
export async function runLevel(session, level, answer, { waitBeforeKey = 150 } = {}) {
  await startLevel(session, level);
  await session.press('ShiftLeft');
  const stimulusCode = level === 3 ? '['.charCodeAt(0) : block;
  const shown = await session.waitFor((s) => PageSession.find(s, stimulusCode) !== null);
  assert.ok(shown, `the stimulus of Level ${level} came`);
  const stimulus = PageSession.find(shown, stimulusCode);
  if (level === 3) {
    const at = ((stimulus.row - 1) * 80 + stimulus.column) * 2;
    stimulus.symbol = String.fromCharCode(shown.cells[at]);
  }
  await sleep(waitBeforeKey);
  await answer(stimulus);
  const report = await session.waitFor((s) => PageSession.rowOf(s, 20).text.includes('Press a key'));
  assert.ok(report, `the report of Level ${level} came`);
  return { stimulus, report: PageSession.rowOf(report, 20) };
}

export async function backToMenu(session) {
  await session.press('Space');
  assert.ok(await session.waitForText(5, menuText), 'the menu came back');
}
