// What a browser may do to the page, end to end in a headless browser: a local storage that is
// full or refused, no JavaScript, no WebAssembly, no sound, a page out of sight during a test, and
// a person leaving the page. None of it may stop the program or change its screen; the page says
// what it means under the screen.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PageSession, sleep } from './page_session.mjs';
import {
  assertEndsAfterAKey, backToMenu, block, menuText, onAPage, runLevel, startLevel,
} from './page_steps.mjs';

const recordFull = 'The last test is not in the record: the browser\'s storage is full. The record is off.';
const recordRefused = 'The last test is not in the record: the browser would not store it. The record ' +
    'is off.';
const noStorage = 'No record can be kept: this browser lets the page store nothing.';
const outOfSight = 'The page was out of sight during the last test, so its time counts the time away; ' +
    'the record marks the test as disturbed.';
const needsWebAssembly = 'This page needs WebAssembly, which this browser does not have or has ' +
    'switched off: the program cannot run here.';
const needsJavaScript = 'This page needs JavaScript, which this browser has switched off for it: ' +
    'switch it on and load the page again.';

// A Level 1 test answered by a key, its report as the screen shows it, cell by cell.
async function runAndCompareReport(session) {
  const { report } = await runLevel(session, 1, () => session.press('KeyX'));
  assert.match(report.text, /^You reacted in +\d+\.\d{1,3} seconds\. Press a key/);
  assert.equal(await session.pictureDiffers([{ row: 20, ...report }]), null);
}

async function recordControls(session) {
  return session.page.evaluate(() => ['record', 'download', 'summary-button'].map((id) => {
    const control = document.getElementById(id);
    return { id, disabled: control.disabled, checked: control.checked ?? null };
  }));
}

// Every byte of the storage taken, down to the last character: what the browser's refusal was.
async function fillTheStorage(tab) {
  return tab.evaluate(() => {
    let name = '';
    for (let size = 1 << 20, key = 0; size >= 1; size >>= 1) {
      for (;;) {
        try {
          localStorage.setItem(`filler ${key++}`, 'x'.repeat(size));
        } catch (error) {
          name = error.name;
          break;
        }
      }
    }
    return name;
  });
}

// A storage that takes the record's switch, then no line of it.
const storagesThatStopTaking = [
  { name: 'a full local storage', stop: fillTheStorage, refusal: 'QuotaExceededError', notice: recordFull },
  {
    name: 'a local storage that stops storing',
    stop: (tab) => tab.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
      return 'SecurityError';
    }),
    refusal: 'SecurityError',
    notice: recordRefused,
  },
];

for (const { name, stop, refusal, notice } of storagesThatStopTaking) {
  onAPage(name, (page) => {
    test('the record says under the screen that it cannot keep the test, and the tests go on', async () => {
      const { session } = page;
      await session.page.click('#record');
      assert.ok(await session.reachMenu());
      assert.equal(await stop(session.page), refusal);
      assert.equal(await session.shownText('#record-notice'), null, 'no notice before a test');
      await runAndCompareReport(session);
      assert.equal(await session.shownText('#record-notice'), notice);
      assert.equal(await session.recordLines(), '', 'the record kept nothing');
      await backToMenu(session);
      await runAndCompareReport(session);
      await backToMenu(session);
      assert.deepEqual((await recordControls(session))[0], { id: 'record', disabled: false, checked: false });
      assert.equal(await session.shownText('#record-notice'), notice);
      // Switched on again, the record tries the next test afresh.
      await session.page.click('#record');
      assert.equal(await session.shownText('#record-notice'), null, 'no notice once switched on again');
      await runAndCompareReport(session);
      assert.equal(await session.shownText('#record-notice'), notice);
      await backToMenu(session);
      assert.deepEqual(session.errors, []);
    });
  });
}

// A storage the browser will not give: Firefox with its storage switched off gives none, a
// sandboxed frame or a blocked site throws on the first touch, and some settings throw on every use.
const refusedStorages = [
  {
    name: 'whose local storage throws when it is asked for',
    refuse: () => Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      configurable: true,
    }),
  },
  {
    name: 'that has no local storage',
    refuse: () => Object.defineProperty(window, 'localStorage', { get: () => null, configurable: true }),
  },
  {
    name: 'whose local storage throws at every use',
    refuse: () => {
      for (const use of ['getItem', 'setItem', 'removeItem', 'clear', 'key']) {
        Storage.prototype[use] = () => {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        };
      }
    },
  },
];

for (const { name, refuse } of refusedStorages) {
  onAPage(`a browser ${name}`, (page) => {
    test('starts the program, with the record off and the page saying why', async () => {
      const { session } = page;
      assert.ok(await session.reachMenu(), 'the menu came');
      assert.equal(await session.shownText('#record-notice'), noStorage);
      assert.deepEqual(await recordControls(session), [
        { id: 'record', disabled: true, checked: false },
        { id: 'download', disabled: true, checked: null },
        { id: 'summary-button', disabled: true, checked: null },
      ]);
      await runAndCompareReport(session);
      await backToMenu(session);
      assert.deepEqual(session.errors, []);
    });
  }, { prepare: (tab) => tab.evaluateOnNewDocument(refuse) });
}

// Where the program cannot run at all, the page says what it needs in place of a screen and
// controls that would do nothing.
const withoutWebAssembly = [
  { name: 'without WebAssembly', prepare: (tab) => tab.evaluateOnNewDocument(() => delete window.WebAssembly) },
  {
    name: 'whose WebAssembly will not start',
    prepare: (tab) => tab.evaluateOnNewDocument(() => {
      const refused = () => Promise.reject(new WebAssembly.CompileError('refused by the test'));
      WebAssembly.instantiate = refused;
      WebAssembly.instantiateStreaming = refused;
      WebAssembly.compile = refused;
    }),
  },
];

describe('a browser that cannot run the program', () => {
  for (const { name, prepare } of withoutWebAssembly) {
    test(`${name}: the page says it needs WebAssembly`, async () => {
      const session = await PageSession.open({ prepare, started: false });
      try {
        const shown = async () => session.shownText('#stopped');
        for (let i = 0; i < 100 && (await shown()) === null; ++i) await sleep(100);
        assert.equal(await shown(), needsWebAssembly);
        assert.equal(await session.laidOut('#screen'), false, 'no screen');
        assert.equal(await session.laidOut('#controls'), false, 'no controls');
      } finally {
        await session.close();
      }
    });
  }

  test('with JavaScript off: the page says it needs JavaScript', async () => {
    const session = await PageSession.open({ prepare: (tab) => tab.setJavaScriptEnabled(false), started: false });
    try {
      assert.equal(await session.shownText('#needs-javascript'), needsJavaScript);
      assert.equal(await session.laidOut('#screen'), false, 'no screen');
      assert.equal(await session.laidOut('#controls'), false, 'no controls');
      assert.equal(await session.laidOut('#stopped'), false);
    } finally {
      await session.close();
    }
  });
});

onAPage('a browser without sound', (page) => {
  test('the bell of a key the line refuses is silent, and the line goes on', async () => {
    const { session } = page;
    assert.ok(await session.reachMenu());
    await session.press('ArrowUp');
    await session.type('ab');
    assert.ok(await session.waitForText(5, `${menuText} ab`), 'the line took the keys after the beep');
    assert.equal(await session.page.evaluate(() => window.soundsAskedFor), 1, 'the bell asked for sound');
    await session.press('Escape');
    await runAndCompareReport(session);
    await backToMenu(session);
    assert.deepEqual(session.errors, []);
  });
}, {
  prepare: (tab) => tab.evaluateOnNewDocument(() => {
    window.soundsAskedFor = 0;
    window.AudioContext = function AudioContext() {
      window.soundsAskedFor += 1;
      throw new DOMException('No audio output here.', 'NotSupportedError');
    };
  }),
});

onAPage('a page out of sight during a test', (page) => {
  test('counts the time away, and the record and a line under the screen say so', async () => {
    const { session } = page;
    await session.page.click('#record');
    assert.ok(await session.reachMenu());
    const away = 600;
    // Another tab in front, between the square and the key, as Ctrl+T would put it there.
    const { report } = await runLevel(session, 1, async () => {
      const other = await session.browser.newPage();
      await other.bringToFront();
      assert.equal(await session.page.evaluate(() => document.visibilityState), 'hidden');
      await sleep(away);
      await session.page.bringToFront();
      await other.close();
      await session.press('KeyX');
    });
    assert.match(report.text, /^You reacted in +\d+\.\d{1,3} seconds\. Press a key/);
    assert.equal(await session.pictureDiffers([{ row: 20, ...report }]), null);
    assert.equal(await session.shownText('#away-notice'), outOfSight);
    await backToMenu(session);
    assert.equal(await session.shownText('#away-notice'), outOfSight, 'the line stays until the next test');
    await runAndCompareReport(session);
    assert.equal(await session.shownText('#away-notice'), null, 'a test in sight takes the line away');
    await backToMenu(session);
    const lines = (await session.recordLines()).trim().split('\n').map((line) => line.split(','));
    assert.deepEqual(lines.map((fields) => fields[9]), ['yes', 'no'], 'disturbed, then not');
    assert.ok(Number(lines[0][8]) >= away, `the precise time ${lines[0][8]} ms counts the ${away} ms away`);
    assert.deepEqual(session.errors, []);
  });
});

// Closing the page as a browser's own Ctrl+W does, with its leave-page question answered "stay":
// whether the question came, or the page closed.
async function closeThePage(session) {
  return new Promise((resolve) => {
    const onDialog = async (dialog) => {
      session.page.off('close', onClose);
      const type = dialog.type();
      await dialog.dismiss();
      resolve(`asked (${type})`);
    };
    const onClose = () => {
      session.page.off('dialog', onDialog);
      resolve('closed');
    };
    session.page.once('dialog', onDialog);
    session.page.once('close', onClose);
    session.page.close({ runBeforeUnload: true });
  });
}

onAPage('leaving the page', (page) => {
  test('asks first at the menu\'s line and in a test, not once the program has ended', async () => {
    const { session } = page;
    assert.ok(await session.reachMenu());
    await session.type('12');
    assert.equal(await closeThePage(session), 'asked (beforeunload)', 'at the line');
    assert.ok(await session.waitForText(5, `${menuText} 12`), 'the line is as it was');
    await session.press('Escape');
    await startLevel(session, 1);
    await session.press('ShiftLeft');
    assert.ok(await session.waitFor((shown) => PageSession.find(shown, block) !== null), 'the square came');
    assert.equal(await closeThePage(session), 'asked (beforeunload)', 'at the square');
    await sleep(150);
    await session.press('KeyX');
    const report = await session.waitFor((shown) => PageSession.rowOf(shown, 20).text.includes('Press a key'));
    assert.ok(report, 'the test went on to its report');
    assert.equal(await closeThePage(session), 'asked (beforeunload)', 'at the report');
    assert.deepEqual(await session.row(20), PageSession.rowOf(report, 20), 'the report is as it was');
    await backToMenu(session);
    await session.chord('ControlLeft', 'KeyC');
    assert.ok(await session.waitForText(6, 'Hit any key to return to system'));
    await assertEndsAfterAKey(session);
    assert.equal(await closeThePage(session), 'closed', 'after the end');
  });
});
