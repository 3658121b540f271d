// The page in a real headless browser, as a person would use it: opened from disk with every
// network request refused, keys sent as trusted key events with their physical codes, and the
// screen read from the picture the canvas shows.
import { existsSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

export const pagePath = () => process.env.REACTION_PAGE;
// The browser: the one the setting names, else chromium on the path.
const chromium = process.env.CHROMIUM ||
    (process.env.PATH ?? '').split(delimiter).map((dir) => join(dir, 'chromium')).find(existsSync);

// The PC's colours as the screen draws them, by colour number.
const palette = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170],
  [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85],
  [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
];
// Colour numbers as one character each, as the terminal tests write them: 0-9, then a-v.
export const colorDigit = (color) => color.toString(32);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The characters of code page 437 that the screens use, as the tests write them.
function characterOf(code) {
  return code === 0xdb ? '\u2588' : code === 0 ? ' ' : String.fromCharCode(code);
}

export class PageSession {
  // A page in a browser of its own. `prepare` is given the page before it loads, to make it the
  // browser it should be (scripts off, a storage that refuses, no WebAssembly); the program is
  // waited for unless `started` is false.
  static async open({ prepare, started = true } = {}) {
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
    // Chromium will not start its sandbox as root; a user keeps it, unless the machine has none
    // to give (no user namespaces, as in a chroot or a container), where the page, the program's
    // own with every request refused, is opened without it, saying so.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const launch = (flags) => puppeteer.launch({ executablePath: chromium, args: flags, headless: true });
    let browser;
    try {
      browser = await launch(args);
    } catch (error) {
      if (args.includes('--no-sandbox') || !/sandbox/i.test(String(error))) throw error;
      console.log('# Chromium has no usable sandbox on this machine: the page is opened without it');
      browser = await launch([...args, '--no-sandbox']);
    }
    const session = new PageSession(browser, await browser.newPage());
    await prepare?.(session.page);
    await session.load(started);
    return session;
  }

  constructor(browser, page) {
    this.browser = browser;
    this.page = page;
    this.requests = [];
    this.errors = [];
  }

  async load(started = true) {
    const { page } = this;
    // A whole-number scale of 1: the canvas is 640 by 400 pixels.
    await page.setViewport({ width: 700, height: 560, deviceScaleFactor: 1 });
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const url = request.url();
      if (url.startsWith('file:') || url.startsWith('data:')) {
        request.continue();
      } else {
        this.requests.push(url);
        request.abort();
      }
    });
    page.on('pageerror', (error) => this.errors.push(error.message));
    await page.goto(`file://${pagePath()}`);
    if (!started) return;
    await page.waitForFunction(() => window.Module?.reactionPage?.glyphTable() !== null);
    this.glyphs = await page.evaluate(() => Array.from(Module.reactionPage.glyphTable()));
  }

  async close() { await this.browser.close(); }

  // The cells of the picture last painted, the time stamp of the frame that painted it and that
  // of the last key event before it.
  async shown() {
    return this.page.evaluate(() => {
      const { cells, frameTime, paintedAt, keyTime } = Module.reactionPage.shown();
      return { cells: Array.from(cells), frameTime, paintedAt, keyTime };
    });
  }

  static rowOf(shown, row) {
    let text = '';
    let colors = '';
    for (let column = 1; column <= 80; ++column) {
      const at = ((row - 1) * 80 + column - 1) * 2;
      text += characterOf(shown.cells[at]);
      colors += shown.cells[at] === 0x20 ? '.' : colorDigit(shown.cells[at + 1]);
    }
    return { text, colors };
  }

  async row(row) { return PageSession.rowOf(await this.shown(), row); }

  // Waits until the test holds for the picture painted; false after `ms`.
  async waitFor(test, ms = 12000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const shown = await this.shown();
      if (test(shown)) return shown;
      await sleep(10);
    }
    return null;
  }

  async waitForText(row, text, ms) {
    return this.waitFor((shown) => PageSession.rowOf(shown, row).text.trimEnd() === text, ms);
  }

  // Where the square (two full blocks) or a button stands: the first cell with `character`.
  static find(shown, character) {
    for (let at = 0; at < 80 * 25; ++at) {
      if (shown.cells[at * 2] === character) {
        return { row: Math.floor(at / 80) + 1, column: (at % 80) + 1, color: shown.cells[at * 2 + 1] };
      }
    }
    return null;
  }

  async press(key) { await this.page.keyboard.press(key); }
  async type(text) { await this.page.keyboard.type(text); }
  async chord(modifier, key) {
    await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    await this.page.keyboard.up(modifier);
  }

  // Through the start-up pauses to the menu prompt, each pause cut short by a lone Shift.
  async reachMenu() {
    for (let i = 0; i < 40; ++i) {
      if ((await this.row(5)).text.startsWith('Level 1 or Level 2')) return true;
      await this.press('ShiftLeft');
      await sleep(100);
    }
    return false;
  }

  // The screenshot's cells of these rows against the expected characters and colour numbers
  // drawn with the screen's font: the first cell that differs, or null. Blinking cells may show
  // either phase; the cursor's cell is not compared.
  async pictureDiffers(rows) {
    const canvas = await this.page.$('#screen');
    const png = PNG.sync.read(await canvas.screenshot({ type: 'png' }));
    const cursor = await this.page.evaluate(() => Module.reactionPage.cursorCell());
    for (const { row, text, colors } of rows) {
      const characters = [...text.padEnd(80)];
      for (let column = 1; column <= 80; ++column) {
        if (cursor && cursor.row === row && cursor.column === column) continue;
        const character = characters[column - 1] === '\u2588' ? 0xdb : characters[column - 1].charCodeAt(0);
        const color = colors ? parseInt(colors[column - 1] === '.' ? '7' : colors[column - 1], 32) : 7;
        const phases = color >= 16 ? [true, false] : [true];
        const matches = phases.some((lit) => this.cellMatches(png, row, column, lit ? character : 0x20, color & 15));
        if (!matches) return { row, column, expected: characters[column - 1] };
      }
    }
    return null;
  }

  cellMatches(png, row, column, character, color) {
    const [red, green, blue] = palette[color];
    for (let y = 0; y < 16; ++y) {
      const bits = this.glyphs[character * 16 + y];
      for (let x = 0; x < 8; ++x) {
        const at = (((row - 1) * 16 + y) * png.width + (column - 1) * 8 + x) * 4;
        const on = (bits & (0x80 >> x)) !== 0;
        const want = on ? [red, green, blue] : [0, 0, 0];
        if (png.data[at] !== want[0] || png.data[at + 1] !== want[1] || png.data[at + 2] !== want[2]) {
          return false;
        }
      }
    }
    return true;
  }

  async ended() {
    return this.page.evaluate(() => !document.getElementById('ended').hidden);
  }

  async recordLines() {
    return this.page.evaluate(() => Module.pageRecord.lines());
  }

  // Whether the page lays out the element that `selector` finds (it is there and not hidden).
  async laidOut(selector) {
    return this.page.evaluate((wanted) => (document.querySelector(wanted)?.getClientRects().length ?? 0) > 0,
                              selector);
  }

  // The text of the page's element that `selector` finds, as a person sees it: laid out, not
  // made invisible, and whole in the window without scrolling; null where it is not.
  async shownText(selector) {
    return this.page.evaluate((wanted) => {
      const found = document.querySelector(wanted);
      if (!found || found.getClientRects().length === 0) return null;
      const { top, bottom, left, right } = found.getBoundingClientRect();
      const inWindow = top >= 0 && left >= 0 && bottom <= innerHeight && right <= innerWidth;
      return inWindow && getComputedStyle(found).visibility === 'visible' ? found.innerText.trim() : null;
    }, selector);
  }
}

export { sleep };
