// The record in the page: one line a test in the browser's local storage while the person has it
// switched on, its summary and its file. The storage is the browser's to give, and it may give
// none (switched off, a private window, a sandboxed frame), refuse every use, or be full. None of
// that reaches the program: the record is off then, and a line under the screen says why.
'use strict';

Module.pageRecord = (() => {
  const linesKey = 'reaction-test log';
  const switchKey = 'reaction-test record on';
  const texts = {
    noStorage: 'No record can be kept: this browser lets the page store nothing.',
    full: 'The last test is not in the record: the browser\'s storage is full. The record is off.',
    refused: 'The last test is not in the record: the browser would not store it. The record is off.',
  };
  let storage = null;
  let switchedOn = false;

  function element(id) { return document.getElementById(id); }

  // The page's local storage, or null where the browser has none for it or refuses its use.
  function openStorage() {
    try {
      const store = window.localStorage;
      if (!store) return null;
      switchedOn = store.getItem(switchKey) === 'yes';
      return store;
    } catch {
      return null;
    }
  }

  function say(text) {
    const notice = element('record-notice');
    notice.textContent = text;
    notice.hidden = text === '';
  }

  function lines() {
    try {
      return (storage && storage.getItem(linesKey)) || '';
    } catch {
      return '';
    }
  }

  // The switch is remembered for the next visit where the storage takes it; it holds for this
  // one either way.
  function keepSwitch(on) {
    try {
      storage.setItem(switchKey, on ? 'yes' : 'no');
    } catch {
      // nothing to keep it in
    }
  }

  function isFull(error) {
    return error instanceof DOMException &&
        (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED');
  }

  function add(line) {
    const toggle = element('record');
    if (!toggle.checked) return;
    try {
      // Read and written in one go: a record that cannot be read is not written over.
      storage.setItem(linesKey, (storage.getItem(linesKey) || '') + line);
    } catch (error) {
      toggle.checked = false;
      keepSwitch(false);
      say(isFull(error) ? texts.full : texts.refused);
    }
  }

  // The controls under the screen; `done` gives the keys back to the screen after a click.
  function setUp(done) {
    storage = openStorage();
    const toggle = element('record');
    if (storage === null) {
      for (const id of ['record', 'download', 'summary-button']) element(id).disabled = true;
      say(texts.noStorage);
      return;
    }
    toggle.checked = switchedOn;
    toggle.addEventListener('change', () => {
      keepSwitch(toggle.checked);
      // Switched on again, it tries afresh.
      if (toggle.checked) say('');
      done();
    });
    element('download').addEventListener('click', () => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([Module.logText()], { type: 'text/csv' }));
      link.download = 'reactions.csv';
      link.click();
      done();
    });
    element('summary-button').addEventListener('click', () => {
      element('summary').textContent = Module.summaryText(lines());
      element('summary').hidden = false;
      done();
    });
  }

  return { setUp, add, lines };
})();

// The record's summary and file, computed by the program's own code.
Module.summaryText = (lines) => {
  const size = lengthBytesUTF8(lines) + 1;
  const text = Module._malloc(size);
  stringToUTF8(lines, text, size);
  const summary = UTF8ToString(Module._rtRecordSummary(text));
  Module._free(text);
  return summary;
};
Module.logText = () => UTF8ToString(Module._rtLogHeader()) + Module.pageRecord.lines();
