// The page around the program: the 80x25 screen on a canvas in the PC text mode's look, the
// keyboard, the waits the program blocks in, the bell and the end (the record is record.js's).
// The program reaches all of it through Module.reactionPage; nothing here runs while it waits,
// except the blink of blinking cells and of the cursor, at the PC's rates.
'use strict';

Module.reactionPage = (() => {
  const columns = 80;
  const rows = 25;
  const cellWidth = 8;
  const cellHeight = 16;
  // The PC's 16 colours, by colour number; the background is always black.
  const palette = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
    [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
    [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
    [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
  ];
  // The VGA text mode at 70 frames a second: blinking cells change every 16 frames, the cursor
  // every 8.
  const textBlinkMs = 16000 / 70;
  const cursorBlinkMs = 8000 / 70;

  let glyphs = null;
  let canvas = null;
  let context = null;
  let image = null;
  let cells = new Uint8Array(columns * rows * 2);
  let cursor = { visible: false, halfBlock: false, row: 1, column: 1 };
  let blinkTimer = null;
  let blinkStarted = 0;
  // The picture last painted, the time stamp of its frame, when it was drawn in that frame, and
  // the time stamp of the last key event before it, for the tests that read the screen and the
  // bench that times it.
  let painted = { cells, frameTime: 0, paintedAt: 0, keyTime: 0 };
  let lastKeyTime = 0;
  let startedAt = 0;  // when the program began, for the bench
  const keys = [];
  let keyWaiter = null;
  let audio = null;
  // How long the page has been out of sight (another tab in front, the window minimised), in
  // milliseconds: the browser then shows none of it and runs none of its frames.
  let hiddenMs = 0;
  let hiddenSince = null;

  function element(id) { return document.getElementById(id); }

  function noteVisibility() {
    const now = performance.now();
    if (document.hidden && hiddenSince === null) hiddenSince = now;
    if (!document.hidden && hiddenSince !== null) {
      hiddenMs += now - hiddenSince;
      hiddenSince = null;
    }
  }

  // Whole frames of the blink, counted from when the picture that blinks was first drawn.
  function blinkPhase(periodMs) {
    return Math.floor((performance.now() - blinkStarted) / periodMs) % 2 === 0;
  }

  function drawCell(index, textShown) {
    const character = cells[index * 2];
    const color = cells[index * 2 + 1];
    const lit = color < 16 || textShown;
    const [red, green, blue] = palette[color & 15];
    const left = (index % columns) * cellWidth;
    const top = Math.floor(index / columns) * cellHeight;
    const data = image.data;
    for (let y = 0; y < cellHeight; ++y) {
      const bits = lit ? glyphs[character * cellHeight + y] : 0;
      let at = ((top + y) * columns * cellWidth + left) * 4;
      for (let x = 0; x < cellWidth; ++x, at += 4) {
        const on = (bits & (0x80 >> x)) !== 0;
        data[at] = on ? red : 0;
        data[at + 1] = on ? green : 0;
        data[at + 2] = on ? blue : 0;
        data[at + 3] = 255;
      }
    }
  }

  // The cursor in the cell's own colour: a low line in overwrite mode, the lower half of the
  // cell in insert mode.
  function drawCursor() {
    const index = (cursor.row - 1) * columns + (cursor.column - 1);
    const [red, green, blue] = palette[cells[index * 2 + 1] & 15];
    const first = cursor.halfBlock ? cellHeight / 2 : cellHeight - 2;
    const left = (cursor.column - 1) * cellWidth;
    const data = image.data;
    for (let y = first; y < cellHeight; ++y) {
      let at = (((cursor.row - 1) * cellHeight + y) * columns * cellWidth + left) * 4;
      for (let x = 0; x < cellWidth; ++x, at += 4) {
        data[at] = red;
        data[at + 1] = green;
        data[at + 2] = blue;
      }
    }
  }

  function somethingBlinks() {
    if (cursor.visible) return true;
    for (let index = 0; index < columns * rows; ++index) {
      if (cells[index * 2 + 1] >= 16) return true;
    }
    return false;
  }

  function paint() {
    const textShown = blinkPhase(textBlinkMs);
    for (let index = 0; index < columns * rows; ++index) drawCell(index, textShown);
    if (cursor.visible && blinkPhase(cursorBlinkMs)) drawCursor();
    context.putImageData(image, 0, 0);
  }

  // Repaints at each change of the blink, and only while something blinks.
  function scheduleBlink() {
    if (blinkTimer !== null) clearTimeout(blinkTimer);
    blinkTimer = null;
    if (!somethingBlinks()) return;
    const period = cursor.visible ? cursorBlinkMs : textBlinkMs;
    const elapsed = performance.now() - blinkStarted;
    const next = period - (elapsed % period);
    blinkTimer = setTimeout(() => {
      blinkTimer = null;
      requestAnimationFrame(() => {
        paint();
        scheduleBlink();
      });
    }, next);
  }

  function wakeKeyWaiter() {
    if (keyWaiter !== null) {
      const waiter = keyWaiter;
      keyWaiter = null;
      waiter();
    }
  }

  function onKeyDown(event) {
    // Every key the page may take goes to the program, not to the browser.
    event.preventDefault();
    lastKeyTime = event.timeStamp;
    keys.push({
      code: event.code,
      key: event.key,
      shift: event.shiftKey,
      ctrl: event.ctrlKey,
      alt: event.altKey,
      altGraph: event.getModifierState('AltGraph'),
      timeStamp: event.timeStamp,
    });
    wakeKeyWaiter();
  }

  // The notice keeps its place when hidden, so that nothing under it moves as the focus comes
  // and goes (a click would land on something else).
  function showFocus() {
    const focused = document.hasFocus() && document.activeElement === canvas;
    const shown = !focused && element('ended').hidden;
    element('focus-notice').style.visibility = shown ? 'visible' : 'hidden';
  }

  function takeFocus() {
    canvas.focus();
    showFocus();
  }

  // Leaving the page asks first while the program runs: some of the program's keys stay the
  // browser's (Ctrl+W, a character at the menu's line, closes the page), and the test or the line
  // under way would be gone.
  function askBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  function scaleScreen() {
    const scale = Math.max(1, Math.floor(Math.min(
        (window.innerWidth - 16) / (columns * cellWidth),
        (window.innerHeight - 96) / (rows * cellHeight))));
    canvas.style.width = columns * cellWidth * scale + 'px';
    canvas.style.height = rows * cellHeight * scale + 'px';
  }

  return {
    start(glyphTable) {
      startedAt = performance.now();
      glyphs = glyphTable;
      canvas = element('screen');
      canvas.width = columns * cellWidth;
      canvas.height = rows * cellHeight;
      context = canvas.getContext('2d', { alpha: false });
      image = context.createImageData(canvas.width, canvas.height);
      paint();
      canvas.addEventListener('keydown', onKeyDown);
      canvas.addEventListener('keyup', (event) => event.preventDefault());
      canvas.addEventListener('blur', showFocus);
      canvas.addEventListener('focus', showFocus);
      window.addEventListener('blur', showFocus);
      window.addEventListener('focus', showFocus);
      document.addEventListener('click', takeFocus);
      window.addEventListener('resize', scaleScreen);
      document.addEventListener('visibilitychange', noteVisibility);
      noteVisibility();
      scaleScreen();
      Module.pageRecord.setUp(takeFocus);
      window.addEventListener('beforeunload', askBeforeLeaving);
      takeFocus();
    },
    present(picture, cursorVisible, halfBlock, row, column) {
      const blinkedBefore = somethingBlinks();
      cells = picture;
      cursor = { visible: cursorVisible, halfBlock, row, column };
      if (!blinkedBefore) blinkStarted = performance.now();
      return new Promise((resolve) => {
        requestAnimationFrame((frameTime) => {
          paint();
          painted = { cells: picture, frameTime, paintedAt: performance.now(), keyTime: lastKeyTime };
          scheduleBlink();
          resolve(frameTime);
        });
      });
    },
    waitForKey(milliseconds) {
      if (keys.length > 0 || milliseconds === 0) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        keyWaiter = () => {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (milliseconds > 0) {
          timer = setTimeout(() => {
            keyWaiter = null;
            resolve();
          }, milliseconds);
        }
      });
    },
    takeKey() { return keys.shift(); },
    bell() {
      // The PC speaker's beep: a short square wave. Where the browser gives the page no sound,
      // the bell is silent and the program goes on.
      try {
        audio = audio || new AudioContext();
        const tone = audio.createOscillator();
        const volume = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 800;
        volume.gain.value = 0.05;
        tone.connect(volume).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.1);
      } catch {
        // no sound to be had
      }
    },
    hiddenTime() {
      return hiddenMs + (hiddenSince === null ? 0 : performance.now() - hiddenSince);
    },
    // Each test as it ends: one that the page was out of sight for, between its stimulus and its
    // key, is said to have counted the time away until the next test.
    testEnded(outOfSight) { element('away-notice').hidden = !outOfSight; },
    // For the tests: the font, the picture painted and the cell of a visible cursor.
    glyphTable() { return glyphs; },
    shown() { return painted; },
    startedAt() { return startedAt; },
    cursorCell() { return cursor.visible ? { row: cursor.row, column: cursor.column } : null; },
    end(status) {
      if (blinkTimer !== null) clearTimeout(blinkTimer);
      blinkTimer = null;
      cursor.visible = false;
      paint();
      window.removeEventListener('beforeunload', askBeforeLeaving);
      element('end-status').textContent = String(status);
      element('ended').hidden = false;
      element('focus-notice').style.visibility = 'hidden';
      element('start-again').addEventListener('click', () => location.reload());
      element('start-again').focus();
      // The program waits on this for good: nothing of it runs after its end.
      return new Promise(() => {});
    },
  };
})();

// Where the program cannot start (no WebAssembly, or one that will not run it), the page says what
// it needs in place of a screen and controls that would do nothing.
(() => {
  let started = false;
  Module.onRuntimeInitialized = () => { started = true; };
  Module.onAbort = () => {
    if (started) return;
    for (const id of ['screen', 'focus-notice', 'controls']) document.getElementById(id).hidden = true;
    document.getElementById('stopped').hidden = false;
  };
})();
