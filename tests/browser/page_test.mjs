// The program in a web page, end to end in a headless browser: the banner and menu, the line
// editor's keys, the three levels with every outcome, the break, help, farewell and the end, the
// record, and the page's work while the program waits. Run by `make test` through CTest.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { PageSession, colorDigit, sleep } from './page_session.mjs';
import {
  assertEndsAfterAKey, backToMenu, block, menuText, onAPage, runLevel, startLevel,
} from './page_steps.mjs';

const menuColors =
    '22222.4.22.22222.4.2222.22.22222.4.2222.22.422222.22.4222222.' + '.'.repeat(19);
const rowWith = (column, text) => (' '.repeat(column - 1) + text).padEnd(80);
const bannerRow1 = rowWith(35, 'VORNEXSOFT').slice(0, 70) + `v${process.env.REACTION_VERSION}`.padEnd(10);
const bannerColors1 = '.'.repeat(34) + '2222221111' + '.'.repeat(26) + '444444444.';
const bannerRow2 = rowWith(34, 'Reaction Test');
const bannerColors2 = '.'.repeat(33) + 'kkkkkkkk.kkkk' + '.'.repeat(34);

const rightButton = 'seconds and you pressed the right button! Press a key.';
const wrongButton = 'seconds, but you pressed the wrong button. Press a key.';
const anotherButton = 'seconds, but you pressed another button. Press a key.';
const cheating = 'NO CHEATING! (Read the Help if you don\'t know what to do.) Press a key.';

// A report's line: "You reacted in 0.xyz " and the closing text, in the report's colour.
function assertReport(row, closing, color) {
  const match = /^You reacted in (\d+\.\d{1,3}) ?/.exec(row.text);
  assert.ok(match, row.text);
  assert.ok(row.text.includes(closing), row.text);
  assert.equal(row.colors[0], colorDigit(color));
}

describe('the page', () => {
  let session;
  before(async () => { session = await PageSession.open(); });
  after(async () => { await session?.close(); });

  test('shows the banner and the menu, drawn in the font and colours, and asks for nothing', async () => {
    assert.ok(await session.reachMenu(), 'the menu line came');
    const rows = [
      { row: 1, text: bannerRow1, colors: bannerColors1 },
      { row: 2, text: bannerRow2, colors: bannerColors2 },
      { row: 5, text: menuText.padEnd(80), colors: menuColors },
    ];
    for (const { row, text, colors } of rows) assert.deepEqual(await session.row(row), { text, colors });
    assert.equal(await session.pictureDiffers(rows), null);
    assert.deepEqual(session.requests, [], 'no network request');
    assert.deepEqual(session.errors, []);
    assert.equal(await session.page.title(), 'reaction-test: a reaction-time tester');
  });

  test('the line editor takes its keys: Home, Ins, F1 ignored, Esc', async () => {
    await session.type('abc');
    await session.press('Home');
    await session.press('Insert');
    await session.type('x');
    await session.press('F1');
    assert.ok(await session.waitForText(5, `${menuText} xabc`));
    await session.press('Escape');
    assert.ok(await session.waitForText(5, menuText));
  });

  test('Level 1: a lone Shift ends the pause, then a key the square', async () => {
    const { report } = await runLevel(session, 1, () => session.press('KeyX'));
    assertReport(report, 'seconds. Press a key', 4);
    await backToMenu(session);
  });

  test('Level 1: a key in the pause gets the cheating notice', async () => {
    await startLevel(session, 1);
    await session.press('KeyX');
    assert.ok(await session.waitForText(20, cheating));
    await backToMenu(session);
  });

  test('Level 2: the right button, the wrong one, and another (F1, a lone Shift)', async () => {
    const rightKey = (square) => (square.color === 4 ? 'KeyA' : 'KeyL');
    const wrongKey = (square) => (square.color === 4 ? 'KeyL' : 'KeyA');
    let { stimulus, report } = await runLevel(session, 2, (square) => session.press(rightKey(square)));
    assertReport(report, rightButton, 2);
    // The square and the report as the canvas shows them, cell by cell. A square on the report's
    // own row (the square's row is drawn from 1 to 20) is written over where the report runs.
    if (stimulus.row === 20) {
      assert.equal(await session.pictureDiffers([{ row: 20, ...report }]), null);
    } else {
      const squareRow = await session.row(stimulus.row);
      assert.equal(squareRow.colors.slice(stimulus.column - 1, stimulus.column + 1),
                   colorDigit(stimulus.color).repeat(2));
      assert.equal(await session.pictureDiffers([{ row: 20, ...report }, { row: stimulus.row, ...squareRow }]), null);
    }
    await backToMenu(session);
    ({ report } = await runLevel(session, 2, (square) => session.press(wrongKey(square))));
    assertReport(report, wrongButton, 4);
    await backToMenu(session);
    ({ report } = await runLevel(session, 2, () => session.press('F1')));
    assertReport(report, anotherButton, 4);
    await backToMenu(session);
    ({ report } = await runLevel(session, 2, () => session.press('ShiftLeft')));
    assertReport(report, anotherButton, 4);
    await backToMenu(session);
  });

  test('Level 3: the key of the button is right, another key wrong', async () => {
    const codeOf = (symbol) => (/[0-9]/.test(symbol) ? `Digit${symbol}` : `Key${symbol}`);
    let { report } = await runLevel(session, 3, (button) => session.press(codeOf(button.symbol)));
    assertReport(report, rightButton, 2);
    await backToMenu(session);
    ({ report } = await runLevel(session, 3, (button) => session.press(button.symbol === 'Q' ? 'KeyW' : 'KeyQ')));
    assertReport(report, wrongButton, 4);
    await backToMenu(session);
  });

  test('the help screen and back', async () => {
    await session.type('h');
    await session.press('Enter');
    assert.ok(await session.waitFor((shown) => PageSession.rowOf(shown, 5).text.trim() !== '' &&
        !PageSession.rowOf(shown, 5).text.startsWith('Level 1 or')));
    await backToMenu(session);
  });

  // The page's own time in scripts while the program waits, over `ms`, in seconds.
  async function scriptTimeWhileWaiting(ms) {
    const cdp = await session.page.createCDPSession();
    await cdp.send('Performance.enable');
    const scriptTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'ScriptDuration').value;
    const before = await scriptTime();
    await sleep(ms);
    const spent = (await scriptTime()) - before;
    await cdp.detach();
    return spent;
  }

  test('while the program waits, the page does no work but the blink', async () => {
    // At the menu the cursor blinks, 8.75 repaints a second.
    const atMenu = await scriptTimeWhileWaiting(2000);
    assert.ok(atMenu < 0.2, `script time at the menu: ${atMenu} s`);
    // In Level 1's blank pause nothing blinks: nothing runs until the pause's end.
    await startLevel(session, 1);
    const inPause = await scriptTimeWhileWaiting(700);
    assert.ok(inPause < 0.002, `script time in the pause: ${inPause} s`);
    await session.press('ShiftLeft');
    assert.ok(await session.waitFor((s) => PageSession.find(s, block) !== null));
    await sleep(150);
    await session.press('KeyX');
    assert.ok(await session.waitFor((s) => PageSession.rowOf(s, 20).text.includes('Press a key')));
    await backToMenu(session);
  });

  test('Ctrl-C at the menu is the break, and the page says the program has ended', async () => {
    await session.chord('ControlLeft', 'KeyC');
    assert.ok(await session.waitForText(5, `${menuText} *Break*`));
    assert.ok(await session.waitForText(6, 'Hit any key to return to system'));
    await assertEndsAfterAKey(session);
    assert.deepEqual(session.errors, [], 'nothing was thrown from the start to the end');
  });
});

onAPage('a new page', (page) => {
  test('Ctrl+Pause in a level is the break at the next line input', async () => {
    const { session } = page;
    assert.ok(await session.reachMenu());
    await startLevel(session, 1);
    await session.chord('ControlLeft', 'Pause');
    await session.press('ShiftLeft');
    assert.ok(await session.waitFor((s) => PageSession.find(s, block) !== null));
    await session.press('KeyX');
    assert.ok(await session.waitFor((s) => PageSession.rowOf(s, 20).text.includes('Press a key')));
    await session.press('Space');
    assert.ok(await session.waitForText(6, 'Hit any key to return to system'), 'the break came');
    await assertEndsAfterAKey(session);
  });
});

onAPage('the farewell', (page) => {
  test('Q shows the farewell screen, and a key after it ends the program', async () => {
    const { session } = page;
    assert.ok(await session.reachMenu());
    await session.type('q');
    await session.press('Enter');
    const rowWithText = (shown, text) => {
      for (let row = 1; row <= 25; ++row) {
        if (PageSession.rowOf(shown, row).text.includes(text)) return row;
      }
      return 0;
    };
    const shown = await session.waitFor(
        (s) => rowWithText(s, 'has given the world this wonderful gift.') !== 0);
    assert.ok(shown, 'the farewell text came');
    const row = rowWithText(shown, 'has given the world this wonderful gift.');
    assert.equal(PageSession.rowOf(shown, row).text.trimEnd(),
                 `${' '.repeat(14)}VORNEXSOFT has given the world this wonderful gift.`);
    assert.equal(PageSession.rowOf(shown, 25).text.trim(), 'https://www.vornexsoft.example/products/');
    assert.equal(await session.pictureDiffers([{ row, ...PageSession.rowOf(shown, row) }]), null);
    assert.equal(await session.ended(), false);
    // The key, then the farewell's two pauses of a second.
    await session.press('Space');
    await sleep(2500);
    assert.ok(await session.ended(), 'the page says the program has ended');
    assert.deepEqual(session.errors, [], 'nothing was thrown from the start to the end');
  });
});

onAPage('the record in the page', (page) => {
  test('keeps one line a test, each precise time at least the wait before the key', async (t) => {
    const { session } = page;
    await session.page.click('#record');
    assert.ok(await session.reachMenu());
    const waited = 300;
    await runLevel(session, 1, () => session.press('KeyX'), { waitBeforeKey: waited });
    await backToMenu(session);
    await runLevel(session, 2, () => session.press('KeyA'), { waitBeforeKey: waited });
    await backToMenu(session);
    await runLevel(session, 3, () => session.press('KeyQ'), { waitBeforeKey: waited });
    await backToMenu(session);
    await startLevel(session, 1);
    await session.press('KeyX');
    assert.ok(await session.waitForText(20, cheating));
    await backToMenu(session);
    const lines = (await session.recordLines()).trim().split('\n');
    assert.equal(lines.length, 4, JSON.stringify(lines));
    // The precise time, then the disturbed mark, which the page, having only the browser's own
    // time stamps, leaves at no.
    const precise = lines.map((line) => Number(line.split(',')[8]));
    assert.deepEqual(lines.map((line) => line.split(',')[9]), ['no', 'no', 'no', 'no']);
    t.diagnostic(`precise times after waits of ${waited} ms: ${precise.slice(0, 3).join(', ')} ms`);
    for (const ms of precise.slice(0, 3)) {
      assert.ok(ms >= waited && ms <= waited + 100, `precise time ${ms} ms after a wait of ${waited} ms`);
    }
    assert.deepEqual(lines.map((line) => line.split(',')[1]), ['1', '2', '3', '1']);
    assert.ok(lines[3].includes(',cheating,'));
    await session.page.click('#summary-button');
    const summary = await session.page.$eval('#summary', (element) => element.textContent);
    assert.match(summary, /Level 1/);
  });
});
