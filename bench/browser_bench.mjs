// The page in headless Chromium: its size, how soon after the page opens the first screen is
// painted, and how long a typed key takes until the next frame has drawn its echo (the event's
// own time stamp to the end of the drawing in that frame's callback).
//   node bench/browser_bench.mjs PAGE [KEYS]
import { statSync } from 'node:fs';
import { resolve } from 'node:path';

import { PageSession, sleep } from '../tests/browser/page_session.mjs';

const page = resolve(process.argv[2] ?? 'build-web/reaction-test.html');
const keyCount = Number(process.argv[3] ?? 100);
process.env.REACTION_PAGE = page;

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

console.log(`Browser page: ${(statSync(page).size / 1024).toFixed(0)} KiB, one file`);
const starts = [];
for (let run = 0; run < 5; ++run) {
  const session = await PageSession.open();
  const running = await session.page.evaluate(() => Module.reactionPage.startedAt());
  const shown = await session.waitFor((s) => s.frameTime > 0);
  starts.push({ running, firstFrame: shown.frameTime });
  await session.close();
}
const median = (name) => quantile(starts.map((s) => s[name]), 0.5).toFixed(1);
console.log(`Start-up (median of ${starts.length}): the program runs ${median('running')} ms after ` +
            `the page opened; its first picture, after the first one-second pause, is painted at ` +
            `${median('firstFrame')} ms`);

const session = await PageSession.open();
await session.reachMenu();
const latencies = [];
for (let i = 0; i < keyCount; ++i) {
  // Letters at the menu prompt, each echoed by the line editor; Esc clears the line now and then.
  const before = (await session.shown()).frameTime;
  await session.press(i % 40 === 39 ? 'Escape' : 'KeyA');
  const shown = await session.waitFor((s) => s.frameTime !== before, 2000);
  if (shown && shown.keyTime > 0) latencies.push(shown.paintedAt - shown.keyTime);
  await sleep(20);
}
await session.close();
console.log(`Key event -> its echo drawn in the next frame (${latencies.length} keys): median ` +
            `${quantile(latencies, 0.5).toFixed(2)} ms, p95 ${quantile(latencies, 0.95).toFixed(2)} ms, ` +
            `max ${Math.max(...latencies).toFixed(2)} ms`);
