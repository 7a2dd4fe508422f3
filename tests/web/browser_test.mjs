// The page in a real browser (Debian's Chromium, and Firefox ESR for one
// group, driven by puppeteer-core); no page may have an uncaught error:
//
//  - served from 127.0.0.1 (the site form), the straight session played
//    with real mouse events on the canvas reaches the end with status 0;
//    the canvas, through its scale, is the headless snapshot at board 1's
//    loop and at the finale; the arrow is drawn; the logo's fade-in lasts
//    its 64 pauses (1.92 s within 1 %) by the console trace, and the page
//    gets its animation frames meanwhile;
//  - opened from disk (file://, the one-file form) at the original speed,
//    the same session with one press made by a tap and one by the
//    keyboard gives the same FACE.DAT, which is still there after a reload,
//    and the screenshot button saves the frame as the snapshot PNG;
//  - FACE.DAT read back through the page's hook is the native run's;
//  - at board 1, the page resized to a phone upright and on its side, a
//    tablet, a laptop and a 4K screen: nothing scrolls, the canvas lies in
//    the viewport in the 4:3 shape and fills the side that limits it (less
//    the bar, which a phone on its side opens from a corner button), the
//    controls are inside the viewport, the centre of every frame pixel on
//    the screen is the headless snapshot's colour, and a tap on a board
//    button acts; so is it where the page draws the canvas itself (a
//    browser that cannot hand it to a worker);
//  - hidden and frozen during the logo's fade-in, the page on its return
//    does not rush through the pauses it missed;
//  - the page as an app: mk3.html and the site within their sizes; the
//    first frame's time from disk and the page's CPU while board 1 waits
//    (printed as figures); the served site installable by Chromium's own
//    check and played to the end offline on a second visit; two builds
//    served one after the other (the new one shown at the first online
//    visit, one build cached whole by path, the old dropped, a server in
//    the middle of an update refused, offline the last build whole); the help panel
//    opening and closing, its keys the manual's list of the page's keys;
//    axe-core finding nothing with it closed and open; with no IndexedDB the page plays to status 0 and says FACE.DAT
//    is not kept; the share link's cap (the program's header) read and one
//    past it refused, alike by the page and the native program; a page
//    packed with a truncated data file shows the fatal
//    error and its status in the bar; wasm that cannot compile is said;
//    links as anyone may make them taken or refused as --mouse does, in
//    its words, a link of day-long waits refused with the tab answering
//    within a second;
//  - the bar: Tab to the speed list and an arrow moves the pointer and
//    leaves the speed; a speed change keeps the running session; speed and
//    scale come back after a reload; "Play the demo" and "Play myself"; the
//    fast-forward key and button; the record button saves a WebM, and set
//    to GIF a GIF of the frames the program showed; no
//    request fails (a favicon); the site opened from disk says to open
//    mk3.html; the end says "The end." and "Play again" starts again;
//    (served, beside them) a storage quota of 1 byte said once, the play
//    going on; another origin framing the page and posting it work
//    unanswered;
//  - the page in both languages (--only languages): in English the
//    caption of board 1's Korean comes in the line under the canvas in the
//    turn that hands over its frame, the canvas keeps its box, the picture
//    on the screen is still the headless snapshot, the switch hides the
//    line and is kept; with a Korean browser language the bar, the status
//    and the help's keys (the program's own texts) are Korean and the
//    captions start off; the bar's choice of English is kept; axe-core
//    finds nothing in either language;
//  - the player's sessions (--only sessions): a start left at the title
//    keeps nothing; a session played by the mouse is kept with its date
//    and its face picture (packed, under 5 KB) as the newest of 100, the
//    oldest gone, and as last-session.txt, and the bar says what was kept;
//    from disk its link is the part from #s=, no file:// address, served
//    the page's own address, packed with a published address that one;
//    the demo, the kept session played again, its script downloaded and
//    opened as a file, and its link pasted play, their FACE.DAT and face
//    for the visit only, the player's FACE.DAT, list and last session as
//    they were;
//  - the start (--only start, a test of its own): the first line with the
//    CPU slowed 4 times, within 600 ms (and the page's steps before it,
//    printed as figures);
//  - on touch screens (--only touch, a test of its own): on a phone upright, on its side, a small phone
//    and a tablet, every control a finger's size and none over the picture,
//    the opened bar closed by a tap on the picture that does nothing else,
//    the help inside the viewport without scrolling and naming no key; the
//    touchpad switch kept; at 1366 x 768 the status on the controls' line;
//    with ?touch=pad, drags that bring the arrow from the picture's corner
//    to a board 1 button and a tap far from it press it as the headless
//    program pressed by the mouse, and a tap then a touch held holds it.
//
//  - in Firefox ESR (--only firefox, a test of its own): the straight
//    session by the mouse to status 0 and the native FACE.DAT, a share
//    link played, and the layout on a phone's touch screen.
//
// usage: node browser_test.mjs --mk3 NATIVE_MK3 --data DIR --web BUILD_WEB --session FILE
//        [--only viewports|app|offline|failures|controls|served|disk|sessions|start|touch|firefox|languages]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const kHere = path.dirname(new URL(import.meta.url).pathname);

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
// The groups --only picks, each a test of its own that can run beside the
// others (its own browser, profile and port); without --only all but the
// touch screens' two (start, touch) and Firefox's run, one after the
// other.
const kGroups = ['viewports', 'app', 'offline', 'failures', 'controls', 'served', 'disk', 'sessions', 'start', 'touch',
                 'firefox', 'languages'];
if (args.only && !kGroups.includes(args.only)) {
  console.log(`FAIL --only takes one of ${kGroups.join(', ')}, not "${args.only}"`);
  process.exit(2);
}
const W = 640, H = 480;
// The indicator animates the boards' banner at every tick; the finale's
// prompt animates its corner; the arrow rests in the corner between clicks.
const BANNER_BOX = [0, 0, 640, 100];
const PROMPT_BOX = [520, 350, 621, 451];
const PARK = [634, 474];
const PARK_BOX = [630, 470, 640, 480];
// The scene each group of the straight session (the demo's) is played in.
const kGroupScenes = ['Board1Scene', 'Board2Scene', 'Board3Scene', 'Board4Scene', 'Board5Scene', 'FinaleScene'];

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

// --- PNG reading (paletted snapshots and the browser's RGB(A) screenshots)
function readPng(bytes) {
  let at = 8, width = 0, height = 0, depth = 0, type = 0, palette = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') [width, height, depth, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[8], body[9]];
    if (kind === 'PLTE') palette = body;
    if (kind === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  if (depth !== 8) throw new Error(`PNG of depth ${depth}`);
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  // As RGB, 3 bytes a pixel.
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    if (type === 3) palette.copy(rgb, i * 3, out[i] * 3, out[i] * 3 + 3);
    else out.copy(rgb, i * 3, i * channels, i * channels + 3);
  }
  return { width, height, rgb, indices: type === 3 ? out : null, palette };
}

const inBox = (x, y, b) => x >= b[0] && y >= b[1] && x < b[2] && y < b[3];

// Where the shown picture (a screenshot of the page and the canvas's box in
// it, in device pixels) is not the 640 x 480 reference outside the boxes:
// the screen pixel at the centre of each frame pixel must be the reference
// pixel's colour.
function differences(shot, reference, boxes) {
  let count = 0, first = null;
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      if (boxes.some((b) => inBox(x, y, b))) continue;
      const r = (y * W + x) * 3;
      const c = shot.colour(x, y);
      if (c[0] !== reference.rgb[r] || c[1] !== reference.rgb[r + 1] || c[2] !== reference.rgb[r + 2]) {
        if (!first) first = `(${x}, ${y}) shows ${c}, the snapshot ${[...reference.rgb.subarray(r, r + 3)]}`;
        ++count;
      }
    }
  }
  return count === 0 ? '' : `${count} pixels differ, first ${first}`;
}

// The list in docs/manual.md under the line that starts with `heading`.
function manualList(heading) {
  const lines = fs.readFileSync(path.join(kHere, '..', '..', 'docs', 'manual.md'), 'utf8').split('\n');
  const start = lines.findIndex((l) => l.startsWith(heading));
  const listed = [];
  for (let i = start + 1; start >= 0 && i < lines.length; ++i) {
    if (lines[i].startsWith('- ')) listed.push(lines[i]);
    else if (listed.length) break;
  }
  return listed;
}

// --- the session ---------------------------------------------------------
// The session in its groups: each comment line starts the next one; the
// first group's first line is board 1's, the last group is the finale's.
function readSession(file) {
  const groups = [];
  let t = 0, group = null;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line.startsWith('#') || !line.trim()) {
      if (group && group.lines.length) { groups.push(group); group = null; }
      continue;
    }
    const [delay, x, y, buttons] = line.trim().split(/\s+/).map(Number);
    t += delay;
    if (!group) group = { start: t, lines: [] };
    group.lines.push({ t, x, y, buttons });
  }
  if (group && group.lines.length) groups.push(group);
  return groups;
}

// The native headless run of the session: FACE.DAT, and a snapshot just
// before each group's first line (the board or the finale waiting).
function headlessReference(session, groups, work) {
  const data = path.join(work, 'native-data');
  fs.cpSync(args.data, data, { recursive: true });
  fs.rmSync(path.join(data, 'FACE.DAT'), { force: true });
  const snap = path.join(work, 'snap');
  execFileSync(args.mk3, ['--headless', '--data', data, '--mouse', session, '--snap', snap,
                          '--snap-at', groups.map((g) => g.start - 100).join(',')], { stdio: 'ignore' });
  const timed = fs.readdirSync(snap).filter((n) => /^t\d+\.png$/.test(n)).sort();
  if (timed.length !== groups.length) throw new Error(`${timed.length} timed snapshots for ${groups.length} groups`);
  return { faceDat: fs.readFileSync(path.join(data, 'FACE.DAT')),
           snaps: timed.map((n) => readPng(fs.readFileSync(path.join(snap, n)))) };
}

// --- the page ------------------------------------------------------------
async function canvasGeometry(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, scale: r.width / 640,
             ratio: window.devicePixelRatio };
  });
}
const toPage = (geo, x, y) => [geo.left + (x + 0.5) * geo.width / W, geo.top + (y + 0.5) * geo.height / H];

// The page as the screen shows it, in device pixels, with the colour at the
// centre of each frame pixel of the canvas.
async function screenshotCanvas(page, geo) {
  const shown = readPng(Buffer.from(await page.screenshot()));
  const left = Math.round(geo.left * geo.ratio), top = Math.round(geo.top * geo.ratio);
  const width = Math.round(geo.width * geo.ratio), height = Math.round(geo.height * geo.ratio);
  const colour = (x, y) => {
    const at = ((top + Math.floor(((2 * y + 1) * height) / (2 * H))) * shown.width +
                left + Math.floor(((2 * x + 1) * width) / (2 * W))) * 3;
    return [...shown.rgb.subarray(at, at + 3)];
  };
  return { shown, left, top, width, height, colour };
}

// Waits until the canvas is the snapshot outside the boxes (compared in the
// page, at 640 x 480); true when it came within the time.
async function waitForPicture(page, snapshot, boxes, seconds) {
  const expected = snapshot.rgb.toString('base64');
  return page.evaluate(async (expected, boxes, ms) => {
    const want = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
    const context = window.mk3.frame.getContext('2d');
    const end = performance.now() + ms;
    while (performance.now() < end && !window.mk3.ended) {
      const got = context.getImageData(0, 0, 640, 480).data;
      let same = true;
      for (let i = 0; i < 640 * 480 && same; ++i) {
        const x = i % 640, y = (i / 640) | 0;
        if (boxes.some((b) => x >= b[0] && y >= b[1] && x < b[2] && y < b[3])) continue;
        same = got[i * 4] === want[i * 3] && got[i * 4 + 1] === want[i * 3 + 1] && got[i * 4 + 2] === want[i * 3 + 2];
      }
      if (same) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  }, expected, boxes, seconds * 1000);
}

async function waitFor(page, predicate, seconds, ...predicateArgs) {
  try {
    await page.waitForFunction(predicate, { timeout: seconds * 1000, polling: 100 }, ...predicateArgs);
    return true;
  } catch {
    return false;
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Plays the session's groups, each once the canvas shows its snapshot. The
// `how` of a line index says how that press and its release are made:
// 'mouse' (the default), 'tap' or 'keys'.
async function playSession(page, groups, reference, how, onGroup) {
  // The canvas is laid out once the program is loaded.
  await waitFor(page, () => window.mk3.layout !== null, 60);
  let geo = await canvasGeometry(page);
  let at = { x: PARK[0], y: PARK[1] };
  await page.mouse.move(...toPage(geo, ...PARK));
  for (let g = 0; g < groups.length; ++g) {
    const boxes = kGroupScenes[g] === 'FinaleScene' ? [PROMPT_BOX, PARK_BOX] : [BANNER_BOX, PARK_BOX];
    // The scene first (cheap to ask), then the picture: reading the canvas
    // back costs the page time, which the opening's timing must not pay.
    const scene = kGroupScenes[g];
    const ready = (await waitFor(page, (scene) => window.mk3.scene === scene, 90, scene)) &&
                  (await waitForPicture(page, reference.snaps[g], boxes, 30));
    if (!check(ready, `group ${g + 1}: the canvas shows the headless picture before its first line`)) return false;
    if (onGroup) await onGroup(g, geo);
    let previous = groups[g].start;
    for (let i = 0; i < groups[g].lines.length; ++i) {
      const line = groups[g].lines[i];
      await sleep(line.t - previous);
      previous = line.t;
      const way = how[`${g}:${i}`] || 'mouse';
      if (way === 'mouse') {
        await page.mouse.move(...toPage(geo, line.x, line.y));
        if (line.buttons === 1) await page.mouse.down();
        else if (i > 0 && groups[g].lines[i - 1].buttons === 1) await page.mouse.up();
        at = { x: line.x, y: line.y };
      } else if (line.buttons === 1 && way === 'tap') {
        // Press and release at once, where it touches.
        await page.touchscreen.tap(...toPage(geo, line.x, line.y));
        at = { x: line.x, y: line.y };
      } else if (line.buttons === 1 && way === 'keys') {
        // From where the pointer is: 8-pixel steps, then single pixels.
        for (const [axis, plus, minus] of [['x', 'ArrowRight', 'ArrowLeft'], ['y', 'ArrowDown', 'ArrowUp']]) {
          let d = line[axis] - at[axis];
          const key = d > 0 ? plus : minus;
          for (; Math.abs(d) >= 8; d -= Math.sign(d) * 8) await page.keyboard.press(key);
          await page.keyboard.down('Shift');
          for (; d !== 0; d -= Math.sign(d)) await page.keyboard.press(key);
          await page.keyboard.up('Shift');
        }
        await page.keyboard.press('Enter');
        at = { x: line.x, y: line.y };
      }
      // The other lines of a tap or a keyboard press: its move and release.
    }
    await sleep(100);
    if (g < groups.length - 1) await page.mouse.move(...toPage(geo, ...PARK));
    at = { x: PARK[0], y: PARK[1] };
  }
  return true;
}

// Every uncaught error or rejection on any page, which the run fails on.
const pageErrors = [];
function watchErrors(page) {
  page.on('pageerror', (e) => {
    pageErrors.push(e.message);
    console.log('page error: ' + e.message);
  });
}

async function newPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1100, hasTouch: true });
  const trace = [];
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('mk3 trace: ')) trace.push(text.substring(11));
  });
  watchErrors(page);
  // The gaps between animation frames while the program runs.
  await page.evaluateOnNewDocument(() => {
    window.frameGaps = [];
    let last = null;
    const frame = (t) => {
      if (last !== null && window.mk3 && !window.mk3.ended) window.frameGaps.push([window.mk3.scene, t - last]);
      last = t;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return { page, trace };
}

async function endOfRun(page, what) {
  const ended = await waitFor(page, () => window.mk3.ended, 120);
  const state = await page.evaluate(() => ({ status: window.mk3.status, bar: document.getElementById('status').textContent }));
  check(ended && state.status === 0, `${what}: the run ends with status 0 (status ${state.status})`);
  const again = await page.evaluate(() => !document.getElementById('again').hidden);
  check(/The end/.test(state.bar) && again, `${what}: the bar says so ("${state.bar}") and offers "Play again"`);
  return ended;
}

// The fade-in of the logo: 64 steps, each a pause of 30 000 us. The trace
// shows when each pause starts; the last one ends unseen (a hold follows),
// so the 63 intervals between the starts stand for 63/64 of the fade.
function logoFade(trace) {
  const start = trace.findIndex((l) => l.endsWith(' scene LogoScene'));
  const starts = trace.slice(start).filter((l) => l.endsWith(' delay 30000')).slice(0, 64).map((l) => Number(l.split(' ')[0]));
  if (start < 0 || starts.length < 64) return null;
  return { seconds: ((starts[63] - starts[0]) * 64) / 63 / 1e6, intervals: starts.slice(1).map((t, i) => t - starts[i]) };
}

// Serves the folder `root` (or the one a function of that name gives at
// each request).
function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const folder = typeof root === 'function' ? root() : root;
    let file = path.join(folder, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (file === folder + '/') file = path.join(folder, 'index.html');
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- every size of screen -----------------------------------------------
const VIEWPORTS = [
  { name: 'a phone upright', width: 390, height: 844, ratio: 3 },
  { name: 'a phone on its side', width: 844, height: 390, ratio: 3 },
  { name: 'a tablet', width: 820, height: 1180, ratio: 2 },
  { name: 'a 1366 x 768 laptop', width: 1366, height: 768, ratio: 1 },
  { name: 'a 4K screen', width: 3840, height: 2160, ratio: 1 },
];

// What the page looks like now: the viewport, the scrolling, the canvas,
// the bar and every control shown, in CSS pixels.
async function pageLayout(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const root = document.documentElement;
    const canvas = document.getElementById('screen');
    return {
      view: [root.clientWidth, root.clientHeight], ratio: window.devicePixelRatio,
      scroll: [root.scrollWidth, root.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
      canvas: box(canvas), backing: [canvas.width, canvas.height],
      bar: shown(document.getElementById('bar')) ? box(document.getElementById('bar')) : null,
      caption: shown(document.getElementById('caption')) ? box(document.getElementById('caption')) : null,
      compact: document.body.classList.contains('compact'),
      controls: [...document.querySelectorAll('button, select')].filter(shown).map((e) => [e.id, box(e)]),
    };
  });
}

function checkLayout(where, l) {
  const [vw, vh] = l.view;
  check(l.scroll.every((v, i) => v <= l.view[i % 2]),
        `${where}: nothing scrolls (content ${l.scroll.join(', ')} in ${vw} x ${vh})`);
  const [left, top, right, bottom] = l.canvas;
  check(left >= 0 && top >= 0 && right <= vw + 0.01 && bottom <= vh + 0.01,
        `${where}: the canvas lies in the viewport (${l.canvas.map((v) => v.toFixed(1)).join(', ')})`);
  // In device pixels: the picture, and the room the bar leaves it.
  const cw = Math.round((right - left) * l.ratio), ch = Math.round((bottom - top) * l.ratio);
  check(Math.abs(cw * 3 - ch * 4) <= 4, `${where}: the canvas is ${cw} x ${ch} device pixels, 4:3 within a pixel`);
  check(l.backing[0] % W === 0 && l.backing[1] % H === 0 && l.backing[0] >= cw && l.backing[1] >= ch,
        `${where}: the canvas holds the frame enlarged ${l.backing[0] / W} x ${l.backing[1] / H} times`);
  const barHeight = l.compact ? 0 : l.bar ? l.bar[3] - l.bar[1] : 0;
  // The captions' line keeps its room under the picture.
  const captionHeight = l.caption ? l.caption[3] - l.caption[1] : 0;
  const roomWidth = Math.round(vw * l.ratio), roomHeight = Math.floor((vh - barHeight - captionHeight) * l.ratio);
  const fills = (Math.abs(cw - roomWidth) <= 1 && ch <= roomHeight) || (Math.abs(ch - roomHeight) <= 1 && cw <= roomWidth);
  check(fills && barHeight <= vh / 4,
        `${where}: the canvas fills the ${roomWidth} x ${roomHeight} device pixels the bar leaves (bar ${barHeight.toFixed(0)} px${l.compact ? ', behind a corner button' : ''})`);
  const outside = l.controls.filter(([, b]) => b[0] < 0 || b[1] < 0 || b[2] > vw + 0.01 || b[3] > vh + 0.01);
  check(l.controls.length > 0 && outside.length === 0,
        `${where}: the ${l.controls.length} controls shown are inside the viewport ${outside.map(([id]) => id).join(' ')}`);
}

async function everySizeOfScreen(browser, reference) {
  const { page } = await newPage(browser);
  await page.goto('file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant');
  if (!check(await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90), 'viewports: board 1 comes')) return;
  const boxes = [BANNER_BOX, PARK_BOX];
  for (const v of VIEWPORTS) {
    const where = `${v.name} (${v.width} x ${v.height} at ${v.ratio})`;
    await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: v.ratio, hasTouch: true });
    await settle(page);
    const l = await pageLayout(page);
    checkLayout(where, l);
    if (l.compact) {
      await page.tap('#menu');
      const open = await pageLayout(page);
      checkLayout(`${where}, the bar opened`, open);
      check(open.controls.length > 2, `${where}: the corner button opens the bar (${open.controls.length} controls)`);
      await page.tap('#menu');
    }
    const geo = await canvasGeometry(page);
    await page.mouse.move(...toPage(geo, ...PARK));
    if (!check(await waitForPicture(page, reference.snaps[0], boxes, 20), `${where}: board 1 is the headless picture`)) continue;
    await sleep(200);
    const shot = await screenshotCanvas(page, geo);
    const diff = differences(shot, reference.snaps[0], boxes);
    check(diff === '', `${where}: the centre of every frame pixel on the screen is the snapshot's colour ${diff}`);
    if (process.env.MK3_KEEP_SHOTS) fs.writeFileSync(path.join(process.env.MK3_KEEP_SHOTS, `${v.width}x${v.height}.png`), await page.screenshot());
  }
  // A tap on board 1's first button, on the phone upright.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const geo = await canvasGeometry(page);
  const [x, y] = [365, 203];
  await page.touchscreen.tap(...toPage(geo, x, y));
  const changed = await page.evaluate(async (expected, boxes) => {
    const want = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
    const context = window.mk3.frame.getContext('2d');
    for (let tries = 0; tries < 50; ++tries) {
      const got = context.getImageData(0, 0, 640, 480).data;
      for (let i = 0; i < 640 * 480; ++i) {
        const x = i % 640, y = (i / 640) | 0;
        if (boxes.some((b) => x >= b[0] && y >= b[1] && x < b[2] && y < b[3])) continue;
        if (got[i * 4] !== want[i * 3] || got[i * 4 + 1] !== want[i * 3 + 1] || got[i * 4 + 2] !== want[i * 3 + 2]) return true;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  }, reference.snaps[0].rgb.toString('base64'), [...boxes, [x, y, x + 12, y + 19]]);
  check(changed, `a phone upright: a tap on board 1's button at (${x}, ${y}) acts on the board`);

  // A browser that cannot hand the canvas to a worker: the page draws it
  // itself, the same picture.
  {
    const { page: own } = await newPage(browser);
    await own.evaluateOnNewDocument(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
    await own.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1.5, hasTouch: true });
    await own.goto('file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant');
    if (check(await waitFor(own, () => window.mk3.scene === 'Board1Scene', 90), 'no OffscreenCanvas: board 1 comes')) {
      await settle(own);
      const ownGeo = await canvasGeometry(own);
      await own.mouse.move(...toPage(ownGeo, ...PARK));
      await waitForPicture(own, reference.snaps[0], boxes, 20);
      await sleep(200);
      const diff = differences(await screenshotCanvas(own, ownGeo), reference.snaps[0], boxes);
      check(diff === '', `no OffscreenCanvas: the page draws the canvas itself, the snapshot's colours ${diff}`);
    }
    await own.close();
  }
  await page.close();
}

// --- the page as an app --------------------------------------------------
const KB = 1024;

async function cpuShare(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await metrics();
  await sleep(seconds * 1000);
  const b = await metrics();
  return (100 * (b.TaskDuration - a.TaskDuration)) / (b.Timestamp - a.Timestamp);
}

async function axeViolations(page) {
  await page.addScriptTag({ path: path.join(kHere, 'node_modules/axe-core/axe.min.js') });
  return page.evaluate(async () => (await window.axe.run(document)).violations.map((v) => `${v.id} (${v.nodes.length})`));
}

async function pageAsApp(browser) {
  // The sizes: the one file, and the site's files together.
  const html = path.join(args.web, 'mk3.html');
  const htmlSize = fs.statSync(html).size;
  check(htmlSize <= 600 * KB, `${html} is ${(htmlSize / KB).toFixed(0)} KB (at most 600 KB)`);
  const site = path.join(args.web, 'site');
  const siteFiles = fs.readdirSync(site).map((n) => [n, fs.statSync(path.join(site, n)).size]);
  const siteSize = siteFiles.reduce((a, [, b]) => a + b, 0);
  check(siteSize <= 470 * KB, `${site} holds ${(siteSize / KB).toFixed(0)} KB (at most 470 KB): ` +
        siteFiles.map(([n, b]) => `${n} ${(b / KB).toFixed(0)} KB`).join(', '));

  // From disk: the first frame, the help, axe, the CPU while board 1 waits
  // (on a page without the other tests' watch on animation frames, which
  // costs the page more than the board).
  {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1100 });
    await page.goto('file://' + path.resolve(html) + '?speed=instant');
    await waitFor(page, () => window.mk3.firstFrameMs !== null, 30);
    console.log(`figure: the first frame ${(await page.evaluate(() => window.mk3.firstFrameMs)).toFixed(0)} ms after the page was opened from disk`);
    const help = () => page.evaluate(() => ({ shown: !document.getElementById('helppanel').hidden,
                                              expanded: document.getElementById('help').getAttribute('aria-expanded'),
                                              hint: !document.getElementById('hint').hidden }));
    const closed = await help();
    check(!closed.shown && closed.expanded === 'false' && closed.hint,
          'help: closed at first, with a line pointing at it on a first visit');
    const axeClosed = await axeViolations(page);
    check(axeClosed.length === 0, `axe-core, the help closed: no violation ${axeClosed.join(', ')}`);
    await page.click('#help');
    const open = await help();
    check(open.shown && open.expanded === 'true' && !open.hint, 'help: "?" opens the panel, and the pointer to it goes');
    const axeOpen = await axeViolations(page);
    check(axeOpen.length === 0, `axe-core, the help open: no violation ${axeOpen.join(', ')}`);
    // The help's keys are the manual's list of the page's keys, which a
    // native test holds to the program's table of keys.
    const keys = await page.evaluate(() => [...document.querySelectorAll('#keys li')].map((li) => '- ' + li.textContent));
    const listed = manualList("The page's help lists the keys");
    const boxed = await page.evaluate(() => [...document.querySelectorAll('#keys kbd')].map((k) => k.textContent).join(' '));
    check(keys.length > 0 && keys.join('\n') === listed.join('\n') && boxed === 'Space Enter Alt F12 F11 Alt Enter Esc',
          `help: the keys listed are the manual's list of the page's keys (${keys.length} of ${listed.length}; ${boxed})`);
    await page.click('#helpclose');
    check(!(await help()).shown, 'help: "Close" closes the panel');
    if (await waitFor(page, () => window.mk3.scene === 'Board1Scene', 60)) {
      // Past the board's fade-in.
      await sleep(3000);
      console.log(`figure: board 1 waiting for a click costs ${(await cpuShare(page, 5)).toFixed(1)} % of a core (the page, over 5 s)`);
      // How it waits: it sleeps until the one-second tick rather than
      // looking every display refresh, and the indicator's wink still
      // starts every third tick on time.
      const waiting = await page.evaluate(async () => {
        const p = Module.mk3page, rest = p.rest, present = p.present;
        let rests = 0;
        const shown = [];
        p.rest = function () { ++rests; return rest.apply(this, arguments); };
        p.present = function () { shown.push(performance.now()); return present.apply(this, arguments); };
        await new Promise((r) => setTimeout(r, 10000));
        p.rest = rest;
        p.present = present;
        // A wink's first frame: the first after half a second of none.
        const winks = shown.filter((t, i) => i > 0 && t - shown[i - 1] > 500);
        return { rests, apart: winks.slice(1).map((t, i) => Math.round(t - winks[i])) };
      });
      check(waiting.rests <= 20, `board 1 waiting: the program rests ${waiting.rests} times in 10 s (about once a tick)`);
      check(waiting.apart.length >= 1 && waiting.apart.every((ms) => Math.abs(ms - 3000) <= 100),
            `board 1 waiting: the indicator winks every 3 s (${waiting.apart.join(', ')} ms apart)`);
    }
    await page.close();
  }

}

// The site served: installable, and a second visit with the network off
// plays to the end.
async function pageOffline(browser, server, work) {
  {
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const { page } = await newPage(browser);
    await page.goto(url + '?speed=instant');
    const ready = await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
                                                          new Promise((r) => setTimeout(() => r(false), 20000))]));
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(ready && installabilityErrors.length === 0,
          `served: installable (Chromium reports ${JSON.stringify(installabilityErrors)})`);
    // The first visit's program started: its saved files are read (IndexedDB
    // made) before the second visit opens them, as a visitor's would be.
    const started = await waitFor(page, () => window.mk3.startMs.runtime !== undefined, 60);
    check(started, 'served: the first visit starts the program');
    const said = [];
    page.on('console', (m) => { if (m.type() === 'warn' || m.type() === 'error') said.push(m.text()); });
    page.on('requestfailed', (r) => said.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
    await page.setOfflineMode(true);
    await page.goto(url + '?speed=instant&demo');
    const ended = await waitFor(page, () => window.mk3.ended, 150);
    const state = await page.evaluate(() => ({ status: window.mk3.status, bar: document.getElementById('status').textContent }));
    if (!check(ended && state.status === 0, `served, offline on a second visit: the demo plays to status 0 ("${state.bar}")`)) {
      const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
      const steps = await page.evaluate(() => JSON.stringify(window.mk3.startMs));
      console.log(`  the page ${controlled ? 'is' : 'is not'} under the service worker; its start's steps: ${steps}; ` +
                  `it said: ${said.join(' | ') || 'nothing'}`);
    }
    await page.setOfflineMode(false);
    await page.close();
  }

  await twoBuilds(browser, work);
}

// The site packed again as another build, a few of its words changed
// (so its every file but the icons).
function packSite(site, title) {
  const web = path.join(kHere, '../../host/web');
  execFileSync(process.execPath, [path.join(web, 'pack_page.mjs'), '--shell', path.join(web, 'shell.html'),
                                  '--script', path.join(web, 'page/start.js'),
                                  '--js', path.join(args.web, 'page/mk3.js'), '--wasm', path.join(args.web, 'page/mk3.wasm'),
                                  '--data', path.join(args.web, 'staged-data'), '--name', 'mk3', '--motto', title,
                                  '--title', title, '--site', site, '--worker', path.join(web, 'service_worker.js'),
                                  '--icons', path.join(path.dirname(args.mk3), 'icons')]);
  return /var kCache = 'mk3-([0-9a-f]+)';/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
}

// Two builds served one after the other: the first online visit after the
// update shows the new build, the caches hold one build, by path alone,
// and the old one is dropped; a server caught in the middle of an update
// (a new page, the old package) installs nothing, its page refuses the
// mixed package, and offline the last build whole is served.
async function twoBuilds(browser, work) {
  const sites = {};
  for (const name of ['a', 'b', 'c']) {
    sites[name] = { dir: path.join(work, `site-${name}`) };
    sites[name].build = packSite(sites[name].dir, `mk3 build ${name}`);
  }
  const mixed = path.join(work, 'site-mixed');
  fs.cpSync(sites.c.dir, mixed, { recursive: true });
  fs.copyFileSync(path.join(sites.b.dir, 'index.bin'), path.join(mixed, 'index.bin'));
  let root = sites.a.dir;
  const server = await serve(() => root);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { page } = await newPage(browser);
  const visit = async (address) => {
    await page.goto(origin + address);
    await waitFor(page, () => window.mk3.startMs.runtime !== undefined || window.mk3.ended, 60);
    return page.evaluate(() => ({ build: window.mk3.build, title: document.title, error: window.mk3.error }));
  };
  const cached = () => page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys())
      out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname + new URL(r.url).search).sort();
    return out;
  });
  const holds = (caches, build) => JSON.stringify(caches) === JSON.stringify({
    [`mk3-${build}`]: ['/index.bin', '/index.html', '/manifest.webmanifest', '/mk3-192.png', '/mk3-512.png'] });
  // The worker's last install attempt, whatever it came to.
  const settled = () => waitFor(page, async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r && r.active && !r.installing && !r.waiting;
  }, 30);
  try {
    const first = await visit('/index.html?speed=instant');
    await settled();
    for (const address of ['/?speed=unpaced', '/index.html?scale=integer&demo', '/index.html?touch=pad#x']) await visit(address);
    const a = await cached();
    check(first.build === sites.a.build && holds(a, sites.a.build),
          `two builds: the first is cached whole, once, by path (${first.build}; ${JSON.stringify(a)})`);

    root = sites.b.dir;
    const second = await visit('/index.html?speed=instant&after=update');
    const dropped = await waitFor(page, async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, 30, `mk3-${sites.b.build}`);
    const b = await cached();
    check(second.build === sites.b.build && second.title === 'mk3 build b' && !second.error && dropped && holds(b, sites.b.build),
          `two builds: the first online visit after the update shows the new build (${second.build}, "${second.title}"), ` +
          `and only its cache is left (${JSON.stringify(b)})`);

    root = mixed;
    const caught = await visit('/index.html?speed=instant');
    await settled();
    const m = await cached();
    check(caught.build === sites.c.build && /updated while it loaded/.test(caught.error) && holds(m, sites.b.build),
          `two builds: a server in the middle of an update (a new page, the old package): the page says so ("${caught.error}") ` +
          `and the worker keeps the build before (${JSON.stringify(Object.keys(m))})`);

    // Offline: the server gone as well as the network.
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    await page.setOfflineMode(true);
    const offline = await visit('/index.html?speed=instant&demo');
    const runs = await waitFor(page, () => window.mk3.scene === 'Board1Scene', 60);
    check(offline.build === sites.b.build && !offline.error && runs,
          `two builds, offline: the last build installed is served whole, and plays (${offline.build}, "${offline.title}"${offline.error ? ', ' + offline.error : ''})`);
    await page.setOfflineMode(false);
  } finally {
    await page.close();
    server.close();
  }
}

// The page where the browser fails it: no IndexedDB, a truncated data
// file, WebAssembly that cannot compile.
async function pageFailures(browser, server, work) {
  const html = path.join(args.web, 'mk3.html');
  // No IndexedDB: the run goes on, and the page says FACE.DAT is not kept.
  {
    const { page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    });
    await page.goto('file://' + path.resolve(html) + '?speed=instant&demo');
    const ended = await waitFor(page, () => window.mk3.ended, 150);
    const state = await page.evaluate(() => ({ status: window.mk3.status, note: document.getElementById('note').textContent }));
    check(ended && state.status === 0, `no IndexedDB: the demo plays to status 0 (status ${state.status})`);
    check(/FACE\.DAT will not be kept/.test(state.note), `no IndexedDB: the page says so ("${state.note}")`);
    const face = await page.evaluate(async () => (await window.mk3.readFile('FACE.DAT') || []).length);
    check(face > 0, `no IndexedDB: the download button still has this visit's FACE.DAT (${face} bytes)`);
    await page.close();
  }

  // The share link's cap has one owner, the program's header; the page gets
  // it from there when packed. A link that inflates to the cap is read by
  // both (the native program then refuses it only for having no pointer
  // lines), and one a byte past it is refused by both for its size.
  {
    const header = fs.readFileSync(path.join(kHere, '../../host/backends/share_link.h'), 'utf8');
    const [, base, shift] = /kShareLinkMaxText = (\d+)u << (\d+);/.exec(header);
    const cap = Number(base) * 2 ** Number(shift);
    const link = (size) => '#s=' + zlib.deflateRawSync(Buffer.alloc(size, '\n'), { level: 9 }).toString('base64url');
    const data = path.join(work, 'cap-data');
    fs.cpSync(args.data, data, { recursive: true });
    const native = (fragment) => {
      try {
        execFileSync(args.mk3, ['--headless', '--data', data, '--mouse', fragment], { stdio: 'pipe' });
        return 'played';
      } catch (e) {
        return String(e.stderr).split('\n')[0];
      }
    };
    const { page } = await newPage(browser);
    await page.goto('file://' + path.resolve(html) + '?speed=instant&demo');
    const pageRead = (fragment) => page.evaluate((f) => window.mk3.readLink(f).then((text) => text.length,
                                                                                  (e) => e.message), fragment.substring(3));
    const atCap = { native: native(link(cap)), page: await pageRead(link(cap)) };
    const pastCap = { native: native(link(cap + 1)), page: await pageRead(link(cap + 1)) };
    check(/no pointer lines/.test(atCap.native) && atCap.page === cap,
          `share link at the cap (${cap} bytes): read natively ("${atCap.native}") and by the page ` +
          `(${atCap.page})`);
    check(/larger than/.test(pastCap.native) && /larger than/.test(pastCap.page),
          `share link a byte past the cap: refused natively ("${pastCap.native}") and by the page ` +
          `("${pastCap.page}")`);
    await page.close();
  }

  // A page packed with a truncated data file: the fatal error in the bar.
  {
    const data = path.join(work, 'broken-data');
    fs.cpSync(path.join(args.web, 'staged-data'), data, { recursive: true });
    const victim = path.join(data, 'BOARD1.SPR');
    fs.truncateSync(victim, Math.floor(fs.statSync(victim).size / 2));
    const broken = path.join(work, 'broken.html');
    const web = path.join(kHere, '../../host/web');
    execFileSync(process.execPath, [path.join(web, 'pack_page.mjs'), '--shell', path.join(web, 'shell.html'),
                                    '--script', path.join(web, 'page/start.js'),
                                    '--js', path.join(args.web, 'page/mk3.js'), '--wasm', path.join(args.web, 'page/mk3.wasm'),
                                    '--data', data, '--page', broken,
                                    '--name', 'mk3', '--motto', 'a broken page', '--title', 'mk3: a broken page']);
    const { page } = await newPage(browser);
    await page.goto('file://' + broken + '?speed=instant&demo');
    const ended = await waitFor(page, () => window.mk3.ended, 120);
    await sleep(500);
    const state = await page.evaluate(() => ({ status: window.mk3.status, bar: document.getElementById('status').textContent }));
    check(ended && state.status !== 0 && new RegExp(`exit status ${state.status}: .*BOARD1\\.SPR`).test(state.bar),
          `a truncated BOARD1.SPR: the bar shows the fatal error and its status ("${state.bar}")`);
    await page.close();
  }

  // WebAssembly that cannot be compiled.
  {
    const { page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => {
      WebAssembly.compile = () => Promise.reject(new Error('refused'));
    });
    await page.goto('file://' + path.resolve(html));
    await waitFor(page, () => window.mk3.ended, 30);
    const bar = await page.evaluate(() => document.getElementById('status').textContent);
    check(/cannot compile the program's WebAssembly/.test(bar), `wasm that cannot compile: the bar says so ("${bar}")`);
    await page.close();
  }

  await linksFromOthers(browser, work);
}

// Links as anyone may make them, opened from disk: the page takes what
// --mouse takes and refuses what it refuses, in the program's words; a
// link made to keep the page busy leaves the tab answering, and is
// refused with its reason. The native program is given each link for 5 s.
async function linksFromOthers(browser, work) {
  const link = (bytes) => '#s=' + zlib.deflateRawSync(Buffer.from(bytes)).toString('base64url');
  const short = '20000 100 100 0\n300 100 100 1\n300 100 100 0\n';
  const notUtf8 = Buffer.from([0xff, 0xfe, 0x80]);
  const cases = [
    { what: 'a link with another parameter after it (&x=1)', fragment: link(short) + '&x=1' },
    { what: 'a link whose script has bytes that are not UTF-8 in a comment',
      fragment: link(Buffer.concat([Buffer.from('# '), notUtf8, Buffer.from('\n' + short)])) },
    { what: 'a link whose script has bytes that are not UTF-8 in a pointer line',
      fragment: link(Buffer.concat([notUtf8, Buffer.from(' 100 100 0\n' + short)])) },
    { what: 'a link of 1 000 lines each waiting 100 000 000 ms', fragment: link('100000000 0 0 0\n'.repeat(1000)), busy: true },
  ];
  const data = path.join(work, 'links-data');
  fs.cpSync(args.data, data, { recursive: true });
  const native = (fragment) => {
    try {
      execFileSync(args.mk3, ['--headless', '--data', data, '--mouse', fragment], { stdio: 'pipe', timeout: 5000 });
    } catch (e) {
      const said = /session link refused: (.*)/.exec(String(e.stderr));
      if (e.status === 2 && said) return { refused: said[1] };
    }
    return { taken: true };
  };
  const html = 'file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant';
  for (const c of cases) {
    const natively = native(c.fragment);
    const { page } = await newPage(browser);
    await page.goto(html + c.fragment);
    // While the page reads the link: the longest gap between its timer's
    // turns, and between asking the tab and its answer.
    await page.evaluate(() => {
      window.longestGap = 0;
      let last = performance.now();
      setInterval(() => { const now = performance.now(); window.longestGap = Math.max(window.longestGap, now - last); last = now; }, 50);
    });
    let slowest = 0;
    const limit = await page.evaluate(() => window.mk3.twinLimitMs);
    const until = Date.now() + limit + 15000;
    let state = null;
    while (Date.now() < until) {
      const asked = Date.now();
      state = await page.evaluate(() => ({ bar: document.getElementById('status').textContent, status: window.mk3.status,
                                           gap: window.longestGap }));
      slowest = Math.max(slowest, Date.now() - asked);
      if (state.status !== null || /shared session plays|Playing a shared session/.test(state.bar)) break;
      await sleep(200);
    }
    const refused = /This link plays nothing: (.*)/.exec(state.bar);
    if (natively.refused) {
      check(refused && refused[1] === natively.refused && state.status === 2,
            `${c.what}: refused as --mouse refuses it, in its words ("${state.bar}"; natively "${natively.refused}")`);
    } else if (c.busy) {
      check(refused && state.status === 2, `${c.what}: refused, the bar says why ("${state.bar}", status ${state.status})`);
    } else {
      check(/Playing a shared session/.test(state.bar), `${c.what}: played, as --mouse takes it ("${state.bar}")`);
    }
    if (c.busy) {
      check(slowest < 1000 && state.gap < 1000,
            `${c.what}: the tab answers within a second all the while (${slowest} ms to answer, its timer ${state.gap.toFixed(0)} ms late at most)`);
    }
    await page.close();
  }
}

// The browser's storage full (a quota of 1 byte): the page says once that
// FACE.DAT is not kept, and the play goes on past board 1, where the file
// is written. Board 1 is played by the mouse: a replay (the demo) keeps
// nothing in the storage, so it would meet no quota.
async function fullQuota(browser, server, groups, reference) {
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { page } = await newPage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await page.goto(`${origin}/index.html?speed=instant`);
  await playSession(page, groups.slice(0, 1), reference, {});
  const on = await waitFor(page, () => window.mk3.scene === 'Board2Scene', 120);
  const noted = await waitFor(page, () => document.getElementById('note').textContent !== '', 20);
  const state = await page.evaluate(() => ({ note: document.getElementById('note').textContent, bar: document.getElementById('status').textContent,
                                             ended: window.mk3.ended }));
  const notes = state.note.split('FACE.DAT will not be kept').length - 1;
  check(on && noted && notes === 1 && /Running/.test(state.bar) && !state.ended,
        `a quota of 1 byte: the play goes on past board 1 ("${state.bar}"), the page says once that FACE.DAT is not kept ("${state.note}")`);
  const face = await page.evaluate(async () => (await window.mk3.readFile('FACE.DAT') || []).length);
  check(face > 0, `a quota of 1 byte: the download button has this visit's FACE.DAT (${face} bytes)`);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await page.close();
}

// A page of another origin frames the page as its twin once was (?twin)
// and posts it work, the old way and the new: nothing answers, and the
// tab is not kept busy.
async function framedTwin(browser, server, work) {
  const other = path.join(work, 'other-origin');
  fs.mkdirSync(other);
  const target = `http://127.0.0.1:${server.address().port}/index.html?twin`;
  fs.writeFileSync(path.join(other, 'frame.html'), `<!doctype html><title>other</title><iframe src="${target}"></iframe>`);
  const otherServer = await serve(other);
  try {
    const { page } = await newPage(browser);
    await page.goto(`http://127.0.0.1:${otherServer.address().port}/frame.html`);
    const answers = await page.evaluate(async () => {
      const heard = [];
      window.addEventListener('message', (e) => heard.push(JSON.stringify(e.data).substring(0, 80)));
      const frame = document.querySelector('iframe');
      // The framed page's start (the old twin said it was ready then).
      await new Promise((r) => setTimeout(r, 3000));
      // A read of 2^40 times the same state, and a script of days.
      const reads = new Uint8Array(16);
      new DataView(reads.buffer).setBigUint64(0, 1n << 40n, true);
      const script = '100000000 0 0 0\n'.repeat(100);
      for (const m of [{ mk3Reads: reads }, { mk3Script: script }, { reads }, { script }, { request: { script }, js: '', files: [] }])
        frame.contentWindow.postMessage(m, '*');
      let last = performance.now(), gap = 0;
      const timer = setInterval(() => { const now = performance.now(); gap = Math.max(gap, now - last); last = now; }, 50);
      await new Promise((r) => setTimeout(r, 6000));
      clearInterval(timer);
      return { heard, gap };
    });
    check(answers.heard.length === 0 && answers.gap < 1000,
          `another origin framing the page and posting it work: no answer (${answers.heard.join(' | ') || 'none'}), ` +
          `the tab answering (its timer ${answers.gap.toFixed(0)} ms late at most)`);
    await page.close();
  } finally {
    otherServer.close();
  }
}

// The size of the video `bytes` once the page's browser can play it, or
// why it cannot.
function playsAsVideo(page, bytes) {
  return page.evaluate((base64) => new Promise((resolve) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const video = document.createElement('video');
    video.muted = true;
    video.oncanplay = () => resolve(`${video.videoWidth} x ${video.videoHeight}`);
    video.onerror = () => resolve(`error ${video.error && video.error.code}`);
    setTimeout(() => resolve('not playable within 10 s'), 10000);
    video.src = URL.createObjectURL(new Blob([data], { type: 'video/webm' }));
  }), bytes.toString('base64'));
}

// The bar's controls, on the served site at the original speed.
async function barControls(browser, server, work, groups, reference) {
  const { page } = await newPage(browser);
  const failedRequests = [];
  page.on('response', (r) => { if (r.status() >= 400) failedRequests.push(`${r.status()} ${r.url()}`); });
  page.on('requestfailed', (r) => failedRequests.push(r.url()));
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  await page.goto(base);
  await page.evaluate(() => localStorage.clear());
  await page.goto(base);
  await waitFor(page, () => window.mk3.layout !== null, 60);
  await page.evaluate(() => { window.sameDocument = true; });
  const stillThere = () => page.evaluate(() => window.sameDocument === true && !window.mk3.ended);

  let focused = '';
  for (let i = 0; i < 20 && focused !== 'speed'; ++i) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  }
  const before = await page.evaluate(() => ({ ...window.mk3.pointer }));
  await page.keyboard.press('ArrowDown');
  await sleep(300);
  const after = await page.evaluate(() => ({ speed: document.getElementById('speed').value, pointer: { ...window.mk3.pointer } }));
  check(focused === 'speed' && (await stillThere()) && after.speed === 'original' && after.pointer.y === before.y + 8,
        `bar: Tab to the speed list, then an arrow moves the pointer (${before.y} to ${after.pointer.y}), ` +
        `the speed stays ${after.speed} and the page is not reloaded`);

  await page.evaluate(() => {
    const f = Module._mk3_set_speed;
    window.speedCalls = [];
    Module._mk3_set_speed = (original) => { window.speedCalls.push(original); return f(original); };
  });
  await page.select('#speed', 'unpaced');
  await page.select('#scale', 'integer');
  await sleep(300);
  const changed = await page.evaluate(() => ({ speed: window.mk3.speed(), kept: localStorage.getItem('mk3.speed'),
                                               focus: document.activeElement.tagName, program: window.speedCalls.join(',') }));
  check((await stillThere()) && changed.speed === 'unpaced' && changed.kept === 'unpaced' && changed.focus !== 'SELECT' &&
        changed.program === '0',
        `bar: a speed change applies to the running session, is kept, and leaves no focus behind (${JSON.stringify(changed)})`);

  const spied = await page.evaluate(() => {
    const f = Module._mk3_fast_forward;
    if (typeof f !== 'function') return document.getElementById('fastforward').hidden ? 'hidden' : 'shown';
    window.fastCalls = [];
    // Emscripten's first call of an export puts the bare function in its
    // place: the spy puts itself back after each call.
    const spy = (held) => {
      window.fastCalls.push(held);
      const result = f(held);
      Module._mk3_fast_forward = spy;
      return result;
    };
    Module._mk3_fast_forward = spy;
    return 'spied';
  });
  if (spied === 'spied') {
    await page.keyboard.down('Alt');
    await page.keyboard.down('F12');
    await sleep(200);
    await page.keyboard.up('F12');
    await page.keyboard.up('Alt');
    const box = await (await page.$('#fastforward')).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await sleep(200);
    await page.mouse.up();
    // The changes the backend was told of (a second release, of the key
    // and of Alt, says again what it already knows).
    const calls = await page.evaluate(() => window.fastCalls.filter((v, i, all) => i === 0 || v !== all[i - 1]).join(','));
    check(calls === '1,0,1,0', `bar: Alt+F12 and the fast-forward button, held and let go, switch fast-forward (${calls})`);
  } else {
    check(spied === 'hidden', 'bar: without the backend\'s fast-forward the button is hidden');
  }

  const downloads = path.join(work, 'record-downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#record');
  await sleep(2000);
  await page.click('#record');
  const webm = () => fs.readdirSync(downloads).find((n) => /^mk3-.*\.webm$/.test(n));
  for (let i = 0; i < 50 && !webm(); ++i) await sleep(100);
  await sleep(200);
  const video = webm() ? fs.readFileSync(path.join(downloads, webm())) : Buffer.alloc(0);
  check(video.length > 1000 && video.readUInt32BE(0) === 0x1a45dfa3 &&
        (await playsAsVideo(page, video)) === '640 x 480',
        `bar: the record button saves a WebM of the 640 x 480 picture that the browser plays (${webm()}, ${video.length} bytes)`);
  await recordsGif(page, downloads);

  await page.reload();
  await waitFor(page, () => window.mk3.layout !== null, 60);
  const restored = await page.evaluate(() => [document.getElementById('speed').value, document.getElementById('scale').value,
                                              window.mk3.speed()].join(','));
  check(restored === 'unpaced,integer,unpaced', `bar: speed and scale come back after a reload (${restored})`);

  const shown = () => page.evaluate(() => ['demo', 'myself'].filter((id) => !document.getElementById(id).hidden).join(','));
  const mine = await shown();
  await Promise.all([page.waitForNavigation(), page.click('#demo')]);
  const demo = [await shown(), new URL(page.url()).searchParams.has('demo')];
  await Promise.all([page.waitForNavigation(), page.click('#myself')]);
  const back = [await shown(), new URL(page.url()).searchParams.has('demo')];
  check(mine === 'demo' && String(demo) === 'myself,true' && String(back) === 'demo,false',
        `bar: "Play the demo" starts the demo, "Play myself" the user's session (${mine}; ${demo}; ${back})`);
  const icon = await page.evaluate(() => !!document.querySelector('link[rel~="icon"]'));
  check(icon && failedRequests.length === 0, `bar: the page has a favicon and no request fails (${failedRequests.join(', ')})`);
  await page.close();

  const { page: disk } = await newPage(browser);
  await disk.goto('file://' + path.resolve(args.web, 'site', 'index.html'));
  await sleep(3000);
  const said = await disk.evaluate(() => document.getElementById('status').textContent);
  check(/open mk3\.html/.test(said), `the site opened from disk says to open mk3.html ("${said}")`);
  await disk.close();

  // Two more of the served site's failures, here where the group is short.
  await fullQuota(browser, server, groups, reference);
  await framedTwin(browser, server, work);
}

// The Record button set to GIF, for 3 seconds: a GIF named as the WebM is,
// every frame of it one that the program handed the canvas, its first the
// one on show when it started and its last the one on show when it stopped
// (decoded by Pillow, the frames compared by their digests).
async function recordsGif(page, downloads) {
  await page.evaluate(() => {
    const digest = () => {
      const d = window.mk3.frame.getContext('2d').getImageData(0, 0, 640, 480).data;
      const rgb = new Uint8Array(640 * 480 * 3);
      for (let i = 0, j = 0; i < d.length; i += 4, j += 3) rgb.set(d.subarray(i, i + 3), j);
      return crypto.subtle.digest('SHA-256', rgb)
        .then((h) => Array.from(new Uint8Array(h), (b) => b.toString(16).padStart(2, '0')).join(''));
    };
    window.shownFrames = [digest()];
    const present = Module.mk3page.present;
    Module.mk3page.present = function () {
      present.apply(this, arguments);
      window.shownFrames.push(digest());
    };
    for (const [name, at] of [['_mk3_gif_start', 'gifStartAt'], ['_mk3_gif_stop', 'gifStopAt']]) {
      const f = Module[name];
      Module[name] = () => { window[at] = window.shownFrames.length; return f(); };
    }
  });
  await page.select('#recordkind', 'gif');
  await page.click('#record');
  await sleep(3000);
  await page.click('#record');
  const gif = () => fs.readdirSync(downloads).find((n) => /\.gif$/.test(n));
  for (let i = 0; i < 50 && !gif(); ++i) await sleep(100);
  await sleep(200);
  const shown = await page.evaluate(async () => ({
    frames: await Promise.all(window.shownFrames), start: window.gifStartAt, stop: window.gifStopAt }));
  let frames = [];
  if (gif()) {
    const decoded = execFileSync('/usr/bin/python3', ['-c', `
import hashlib, sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.format, im.size[0], im.size[1])
try:
    while True:
        print(hashlib.sha256(im.convert("RGB").tobytes()).hexdigest(), im.info.get("duration", 0))
        im.seek(im.tell() + 1)
except EOFError:
    pass
`, path.join(downloads, gif())]).toString().trim().split('\n');
    check(decoded[0] === 'GIF 640 480', `bar: the GIF is a 640 x 480 GIF (${decoded[0]})`);
    frames = decoded.slice(1).map((l) => l.split(' '));
  }
  const during = new Set(shown.frames.slice(shown.start - 1, shown.stop));
  const total = frames.reduce((sum, f) => sum + Number(f[1]), 0);
  check(/^mk3-\d{8}-\d{6}\.gif$/.test(gif() || '') && frames.length > 1 &&
        frames[0][0] === shown.frames[shown.start - 1] && frames[frames.length - 1][0] === shown.frames[shown.stop - 1] &&
        frames.every((f) => during.has(f[0])) && Math.abs(total - 3000) <= 500,
        `bar: Record as GIF saves the program's own frames (${gif()}, ${frames.length} frames over ${total} ms, ` +
        `${frames.filter((f) => !during.has(f[0])).length} not shown in the page)`);
  // The choice is kept: the tests after this one record WebMs.
  await page.select('#recordkind', 'webm');
}

// --- touch screens -------------------------------------------------------
const TOUCH_VIEWPORTS = [
  { name: 'a phone upright', width: 390, height: 844, ratio: 3 },
  { name: 'a phone on its side', width: 844, height: 390, ratio: 3 },
  { name: 'a small phone', width: 320, height: 568, ratio: 2 },
  { name: 'a tablet', width: 820, height: 1180, ratio: 2 },
  // Short and nearly 4:3: no room beside the picture for the corner button
  // unless the picture gives it some.
  { name: 'a short, nearly square screen', width: 700, height: 520, ratio: 1 },
];
const FINGER = 44;

async function settle(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  // The canvas's backing follows a new layout once the page's painter has
  // drawn it there, which a worker does a frame or more later.
  await waitFor(page, () => {
    const l = window.mk3.layout, c = document.getElementById('screen');
    return !l || (c.width === 640 * l.across && c.height === 480 * l.down);
  }, 10);
}

// The controls shown that are smaller than a fingertip, and those that lie
// over the picture.
function fingerFaults(l) {
  const [cl, ct, cr, cb] = l.canvas;
  const small = l.controls.filter(([, b]) => b[2] - b[0] < FINGER - 0.01 || b[3] - b[1] < FINGER - 0.01)
    .map(([id, b]) => `${id || '?'} ${(b[2] - b[0]).toFixed(0)} x ${(b[3] - b[1]).toFixed(0)}`);
  const over = l.controls.filter(([, b]) => b[0] < cr && b[2] > cl && b[1] < cb && b[3] > ct).map(([id]) => id || '?');
  return { small, over };
}

// The help panel's box, whether it scrolls, and its controls.
async function helpBox(page) {
  return page.evaluate(() => {
    const p = document.getElementById('helppanel'), r = p.getBoundingClientRect();
    const buttons = [...p.querySelectorAll('button')].map((b) => { const q = b.getBoundingClientRect(); return [q.width, q.height]; });
    return { box: [r.left, r.top, r.right, r.bottom], scrolls: p.scrollHeight > p.clientHeight + 1 || p.scrollWidth > p.clientWidth + 1,
             font: getComputedStyle(p).fontSize, columns: getComputedStyle(p).columnCount, buttons,
             view: [document.documentElement.clientWidth, document.documentElement.clientHeight], text: p.innerText };
  });
}

// A finger on the page from (x, y), moved by (dx, dy) in steps, lifted.
async function drag(page, x, y, dx, dy) {
  const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 10));
  const touch = await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= steps; ++i) await touch.move(x + (dx * i) / steps, y + (dy * i) / steps);
  await touch.end();
}

// The frame (640 x 480, in the page) is `snapshot` outside the boxes.
async function frameIs(page, snapshot, boxes, seconds) {
  return waitForPicture(page, snapshot, boxes, seconds);
}

// Where the frame is not `snapshot` outside the boxes: a count and the
// box around them.
async function frameDifference(page, snapshot, boxes) {
  return page.evaluate((expected, boxes) => {
    const want = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
    const got = window.mk3.frame.getContext('2d').getImageData(0, 0, 640, 480).data;
    let count = 0, box = [640, 480, -1, -1];
    for (let i = 0; i < 640 * 480; ++i) {
      const x = i % 640, y = (i / 640) | 0;
      if (boxes.some((b) => x >= b[0] && y >= b[1] && x < b[2] && y < b[3])) continue;
      if (got[i * 4] === want[i * 3] && got[i * 4 + 1] === want[i * 3 + 1] && got[i * 4 + 2] === want[i * 3 + 2]) continue;
      ++count;
      box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
    }
    return count ? `${count} pixels differ in ${box.join(', ')}` : 'the same';
  }, snapshot.rgb.toString('base64'), boxes);
}

async function slowedStart(browser) {
  const html = 'file://' + path.resolve(args.web, 'mk3.html');
  // The slowed start: the program's first line on the canvas, from the
  // page's start, with the CPU slowed 4 times (a mid-range phone) and not.
  for (const rate of [1, 4]) {
    const runs = [];
    for (let run = 0; run < 3; ++run) {
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.goto(html + '?speed=instant');
      await waitFor(page, () => window.mk3.firstFrameMs !== null, 30);
      runs.push(await page.evaluate(() => ({ first: window.mk3.firstFrameMs, ...window.mk3.startMs })));
      await page.close();
    }
    const firsts = runs.map((r) => r.first).sort((a, b) => a - b);
    // The page's steps in the order they ended, each with the time since
    // the one before: the loader's start, the payload decoded, the program
    // unpacked, its data files unpacked, the wasm compiled, the program's
    // script run, the runtime started, the first line shown.
    const median = Object.entries(runs.find((r) => r.first === firsts[1])).sort((a, b) => a[1] - b[1]);
    console.log(`figure: the CPU slowed ${rate}x, the first line ${firsts.map((v) => v.toFixed(0)).join(', ')} ms after the page ` +
                `started loading from disk; the median run's steps: ` +
                median.map(([s, t], i) => `${s} ${(t - (i ? median[i - 1][1] : 0)).toFixed(0)}`).join(', ') + ' ms');
    if (rate === 4) check(firsts[1] <= 600, `the CPU slowed 4x: the program's first line within 600 ms (${firsts[1].toFixed(0)} ms, the median of 3)`);
  }
}

async function touchScreens(browser, reference, work) {
  const html = 'file://' + path.resolve(args.web, 'mk3.html');
  const { page } = await newPage(browser);
  await page.goto(html + '?speed=instant');
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  if (!check(await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90), 'touch: board 1 comes')) return;

  // A laptop: the bar's status on the line of its controls, a first visit's
  // hint beside it.
  await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1, hasTouch: false });
  await page.reload();
  await waitFor(page, () => window.mk3.layout !== null, 60);
  await settle(page);
  const laptop = await page.evaluate(() => {
    const s = document.getElementById('status'), f = document.getElementById('fullscreen').getBoundingClientRect();
    const r = s.getBoundingClientRect();
    return { lines: s.getClientRects().length, text: s.textContent, apart: Math.abs(r.top + r.bottom - f.top - f.bottom) / 2,
             hint: !document.getElementById('hint').hidden };
  });
  check(laptop.lines === 1 && laptop.apart < 8 && laptop.hint,
        `a 1366 x 768 laptop: "${laptop.text}" stays on the controls' line, the hint shown (${laptop.apart.toFixed(0)} px off)`);

  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
  await page.reload();
  await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90);
  const words = await page.evaluate(() => ({ hint: document.getElementById('hint').innerText,
                                             pad: !document.getElementById('touchpad').hidden }));
  check(!/press/i.test(words.hint) && /tap/i.test(words.hint) && words.pad,
        `touch: the hint says to tap ("${words.hint}"), and the bar offers the touchpad`);
  // The touchpad switch, kept for the next visit.
  await page.tap('#touchpad');
  const switched = await page.evaluate(() => [window.mk3.touchMode(), localStorage.getItem('mk3.touch'),
                                              document.getElementById('touchpad').getAttribute('aria-pressed')].join(','));
  await page.reload();
  await waitFor(page, () => window.mk3.layout !== null, 60);
  const back = await page.evaluate(() => window.mk3.touchMode());
  await page.tap('#touchpad');
  const off = await page.evaluate(() => window.mk3.touchMode());
  check(switched === 'pad,pad,true' && back === 'pad' && off === 'direct',
        `touch: "Touchpad" switches the mode, which comes back after a reload (${switched}; ${back}; ${off})`);
  if (!(await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90))) return;

  for (const v of TOUCH_VIEWPORTS) {
    const where = `${v.name} (${v.width} x ${v.height})`;
    await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: v.ratio, hasTouch: true });
    await settle(page);
    const geo = await canvasGeometry(page);
    await page.mouse.move(...toPage(geo, ...PARK));
    const closed = await pageLayout(page);
    const c = fingerFaults(closed);
    check(c.small.length === 0 && c.over.length === 0 && closed.controls.length > 0,
          `${where}: the ${closed.controls.length} controls are a finger's size and none lies over the picture ` +
          `${c.small.join(', ')}${c.over.length ? ' over: ' + c.over.join(' ') : ''}`);
    if (closed.compact) {
      await page.tap('#menu');
      const open = await pageLayout(page);
      const o = fingerFaults(open);
      check(o.small.length === 0 && open.controls.length > 2, `${where}, the bar opened: every control a finger's size ${o.small.join(', ')}`);
      if (o.over.length) {
        // Over the picture: a tap on the picture, on board 1's button,
        // closes the bar and does nothing else.
        const before = await page.evaluate(() => ({ ...window.mk3.pointer }));
        await page.touchscreen.tap(...toPage(geo, 400, 283));
        await sleep(500);
        const after = await page.evaluate(() => ({ ...window.mk3.pointer, open: document.body.classList.contains('open') }));
        // A press there would change the outline for good.
        const same = await frameIs(page, reference.snaps[0], [BANNER_BOX, PARK_BOX], 5);
        check(!after.open && after.x === before.x && after.y === before.y && after.buttons === 0 && same,
              `${where}: the opened bar covers the picture, and a tap on the picture closes it and does nothing else ` +
              `(the arrow at ${after.x}, ${after.y}; the board ${same ? 'as it was' : await frameDifference(page, reference.snaps[0], [BANNER_BOX, PARK_BOX])})`);
        await page.tap('#menu');
      } else {
        check(true, `${where}: the opened bar lies beside the picture`);
      }
    }
    await page.tap('#help');
    await settle(page);
    const help = await helpBox(page);
    const [vw, vh] = help.view;
    check(help.box[0] >= 0 && help.box[1] >= 0 && help.box[2] <= vw && help.box[3] <= vh && !help.scrolls,
          `${where}: the help lies in the viewport and does not scroll (${help.box.map((n) => n.toFixed(0)).join(', ')}, ` +
          `${help.font}, ${help.columns === 'auto' ? 1 : help.columns} column(s))`);
    check(help.buttons.every(([w, h]) => w >= FINGER && h >= FINGER) && !/\bSpace\b|\bShift\b|F11/.test(help.text) &&
          /Touchpad/.test(help.text),
          `${where}: the help's button is a finger's size, it names no key and tells both ways of touch`);
    await page.tap('#helpclose');
    if (closed.compact) {
      await settle(page);
      if (await page.evaluate(() => document.body.classList.contains('open'))) await page.tap('#menu');
    }
  }
  await page.close();

  // The end's two ways on: what each does.
  {
    const { page: demo } = await newPage(browser);
    await demo.goto(html + '?speed=instant&demo');
    await waitFor(demo, () => window.mk3.layout !== null, 60);
    const labels = await demo.evaluate(() => ['myself', 'again'].map((id) => document.getElementById(id).textContent));
    check(labels[0] === 'Play myself' && /demo again/.test(labels[1]),
          `after the demo: "${labels[0]}" and "${labels[1]}" say what they start`);
    await demo.close();
  }

  // The touchpad, upright: from the picture's corner to board 1's
  // "decrease 3" button in drags that start anywhere, a tap far from it,
  // then a tap and a touch held.
  {
    const { page: pad } = await newPage(browser);
    await pad.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true });
    await pad.goto(html + '?speed=instant&touch=pad');
    if (!check(await waitFor(pad, () => window.mk3.scene === 'Board1Scene', 90), 'touchpad: board 1 comes')) return;
    const geo = await canvasGeometry(pad);
    const perCss = W / geo.width;  // frame pixels for each CSS pixel
    const pointer = () => pad.evaluate(() => ({ ...window.mk3.pointer }));
    const at = (x, y) => [geo.left + x, geo.top + y];  // CSS pixels on the picture
    await drag(pad, ...at(300, 200), -400, -400);
    const corner = await pointer();
    const board = await frameIs(pad, reference.snaps[0], [BANNER_BOX, PARK_BOX], 20);
    check(corner.x === 0 && corner.y === 0 && board && (await pad.evaluate(() => window.mk3.touchMode())) === 'pad',
          `touchpad: a drag past the edge leaves the arrow in the picture's corner (${corner.x}, ${corner.y})`);
    // Most of the way in a drag from near the top left, the rest from the right.
    const [tx, ty] = [400, 283];
    const [dx1, dy1] = [Math.round((tx * 0.7) / perCss), Math.round((ty * 0.7) / perCss)];
    await drag(pad, ...at(20, 40), dx1, dy1);
    const first = await pointer();
    check(Math.abs(first.x - dx1 * perCss) <= 1 && Math.abs(first.y - dy1 * perCss) <= 1,
          `touchpad: a drag of ${dx1}, ${dy1} CSS pixels moves the arrow as far on the screen (to ${first.x}, ${first.y})`);
    for (let i = 0; i < 3; ++i) {
      const p = await pointer();
      const dx = Math.round((tx - p.x) / perCss), dy = Math.round((ty - p.y) / perCss);
      if (dx === 0 && dy === 0) break;
      await drag(pad, ...at(geo.width - 30, 40), dx, dy);
    }
    const aimed = await pointer();
    check(aimed.x >= 387 && aimed.x <= 413 && aimed.y >= 272 && aimed.y <= 295,
          `touchpad: the arrow reaches board 1's "decrease 3" button (${aimed.x}, ${aimed.y})`);
    // The headless program pressing there: after one press, in the middle
    // of a second, after it.
    const session = path.join(work, 'pad-session.txt');
    fs.writeFileSync(session, [`20000 ${aimed.x} ${aimed.y} 0`, `300 ${aimed.x} ${aimed.y} 1`, `300 ${aimed.x} ${aimed.y} 0`,
                               `1000 ${aimed.x} ${aimed.y} 0`, `300 ${aimed.x} ${aimed.y} 1`, `300 ${aimed.x} ${aimed.y} 0`,
                               `1000 ${aimed.x} ${aimed.y} 0`].join('\n') + '\n');
    const data = path.join(work, 'pad-data');
    fs.cpSync(args.data, data, { recursive: true });
    fs.rmSync(path.join(data, 'FACE.DAT'), { force: true });
    const snap = path.join(work, 'pad-snap');
    // The session leaves the program waiting on board 1, which the headless
    // run ends with a status of its own once its pictures are taken.
    try {
      execFileSync(args.mk3, ['--headless', '--data', data, '--mouse', session, '--snap', snap, '--snap-at', '21500,22050,23100'],
                   { stdio: 'ignore' });
    } catch {}
    const [pressed, holding, twice] = fs.readdirSync(snap).filter((n) => /^t\d+\.png$/.test(n)).sort()
      .map((n) => readPng(fs.readFileSync(path.join(snap, n))));
    // The headless snapshots leave the arrow out.
    const arrowBox = [aimed.x, aimed.y, aimed.x + 12, aimed.y + 19];
    const arrowTip = await pad.evaluate((x, y) => [...window.mk3.frame.getContext('2d').getImageData(x, y, 1, 1).data].slice(0, 3),
                                        aimed.x, aimed.y);
    const black = [...reference.snaps[0].palette.subarray(0, 3)];
    check(String(arrowTip) === String(black), `touchpad: the arrow is drawn where it was brought (${arrowTip})`);
    await pad.touchscreen.tap(...at(30, geo.height - 30));
    const once = await frameIs(pad, pressed, [BANNER_BOX, arrowBox], 5);
    const still = await pointer();
    check(once && still.x === aimed.x && still.y === aimed.y,
          'touchpad: a tap far from the arrow presses the button under it once, as the program pressed by a mouse ' +
          `(${await frameDifference(pad, pressed, [BANNER_BOX, arrowBox])}; before it ${await frameDifference(pad, reference.snaps[0], [BANNER_BOX, arrowBox])})`);
    // A tap, and at once a touch held for a second: the button is down the
    // while, and the value steps once.
    let touch = await pad.touchscreen.touchStart(...at(60, 60));
    await touch.end();
    await sleep(60);
    touch = await pad.touchscreen.touchStart(...at(60, 60));
    await sleep(400);
    const held = await pointer();
    const down = await frameIs(pad, holding, [BANNER_BOX, arrowBox], 2);
    await sleep(400);
    await touch.end();
    const after = await frameIs(pad, twice, [BANNER_BOX, arrowBox], 5);
    check(held.buttons === 1 && down && after && (await pointer()).buttons === 0,
          `touchpad: a tap then a touch held holds the button until the finger lifts, then the value steps once ` +
          `(held ${held.buttons}, ${down ? 'the button down' : 'not down'}, ${after ? 'as the program after two presses' : 'not so'})`);
    await pad.close();
  }
}

// --- Firefox ESR -----------------------------------------------------------
// The page in Debian's Firefox ESR, driven over WebDriver BiDi: the straight
// session played by the mouse from disk to the native FACE.DAT, the same
// session as a share link, and the layout on a phone's touch screen.
async function inFirefox(work, groups, reference) {
  const firefox = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                                           userDataDir: path.join(work, 'profile-firefox') });
  const html = 'file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant';
  try {
    {
      const { page } = await newPage(firefox);
      await page.goto(html);
      const played = await playSession(page, groups, reference, {});
      if (played && await endOfRun(page, 'Firefox')) {
        const face = await page.evaluate(async () => Array.from(await window.mk3.readFile('FACE.DAT') || []));
        check(Buffer.from(face).equals(reference.faceDat), 'Firefox: played by the mouse, FACE.DAT is the native one');
      }
      await page.close();
    }
    {
      const script = fs.readFileSync(args.session);
      const fragment = '#s=' + zlib.deflateRawSync(script, { level: 9 }).toString('base64url');
      const { page } = await newPage(firefox);
      await page.goto(html + fragment);
      // Its board 1 done by the link's presses. (Handed its reads by count,
      // the page plays a link more slowly in Firefox than the session ran,
      // each read that finds nothing new resting longer there.)
      const shared = await waitFor(page, () => /shared session/.test(document.getElementById('status').textContent), 60);
      const onward = shared && await waitFor(page, () => window.mk3.scene === 'Board2Scene', 150);
      const state = await page.evaluate(() => ({ status: window.mk3.status, bar: document.getElementById('status').textContent }));
      check(shared && onward && state.status === null,
            `Firefox: a share link plays, its presses doing board 1 ("${state.bar}")`);
      await page.close();
    }
  } finally {
    await firefox.close();
  }
  // A touch screen: Firefox takes its pointer from its settings, not from
  // the driver's touch emulation.
  const touch = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                                         userDataDir: path.join(work, 'profile-firefox-touch'),
                                         extraPrefsFirefox: { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } });
  try {
    {
      const { page } = await newPage(touch);
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      await page.goto(html);
      if (check(await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90), 'Firefox, a phone upright: board 1 comes')) {
        for (const v of TOUCH_VIEWPORTS.slice(0, 2)) {
          const where = `Firefox, ${v.name} (${v.width} x ${v.height})`;
          await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: v.ratio, hasTouch: true, isMobile: true });
          await settle(page);
          const l = await pageLayout(page);
          checkLayout(where, l);
          const f = fingerFaults(l);
          check(f.small.length === 0 && f.over.length === 0,
                `${where}: every control a finger's size and none over the picture ${f.small.join(', ')} ${f.over.join(' ')}`);
        }
      }
      await page.close();
    }
  } finally {
    await touch.close();
  }
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mk3-web-'));
  const sessionFile = args.session;
  const groups = readSession(sessionFile);
  const reference = headlessReference(sessionFile, groups, work);
  const server = await serve(path.join(args.web, 'site'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'),
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    if (args.only === 'start') await slowedStart(browser);
    if (args.only === 'touch') await touchScreens(browser, reference, work);
    if (args.only === 'firefox') await inFirefox(work, groups, reference);
    if (['start', 'touch', 'firefox'].includes(args.only)) return;
    if (!args.only || args.only === 'viewports') await everySizeOfScreen(browser, reference);
    if (!args.only || args.only === 'app') await pageAsApp(browser);
    if (!args.only || args.only === 'offline') await pageOffline(browser, server, work);
    if (!args.only || args.only === 'failures') await pageFailures(browser, server, work);
    if (!args.only || args.only === 'controls') await barControls(browser, server, work, groups, reference);
    if (!args.only || args.only === 'served') await servedPage(browser, server, work, groups, reference);
    if (!args.only || args.only === 'disk') await pageFromDisk(browser, work, groups, reference);
    if (!args.only || args.only === 'languages') await pageLanguages(browser, reference);
    if (!args.only || args.only === 'sessions') await pageSessions(browser, server, work, reference);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The page in English and in Korean: the captions' line and its timing,
// the words of the bar, the help and the program, axe-core in both.
async function pageLanguages(browser, reference) {
  const url = 'file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant';
  const kBoard1 = 'Make the face shape';
  {
    const { page } = await newPage(browser);
    await page.goto(url);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    // Each caption handed over, whether a frame came in the same turn of
    // the page (before it gives the browser the thread back), and the
    // canvas's box then.
    await waitFor(page, () => window.Module && window.Module.mk3page, 30);
    await page.evaluate(() => {
      const p = Module.mk3page, caption = p.caption, present = p.present;
      window.captions = [];
      let open = null;
      const box = () => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(','); };
      p.caption = function (text) {
        caption.apply(this, arguments);
        open = { text, framed: false, box: box(), line: document.getElementById('caption').textContent };
        window.captions.push(open);
        const mine = open;
        setTimeout(() => { if (open === mine) open = null; }, 0);
      };
      p.present = function () {
        if (open) open.framed = true;
        open = null;
        return present.apply(this, arguments);
      };
    });
    const came = await waitFor(page, (text) => window.captions.some((c) => c.text === text), 90, kBoard1);
    await waitFor(page, () => window.mk3.scene === 'Board1Scene', 30);
    const seen = await page.evaluate(() => window.captions);
    const board1 = seen.find((c) => c.text === kBoard1);
    const unframed = seen.filter((c) => c.text && !c.framed).map((c) => c.text);
    check(came && board1.line === kBoard1 && unframed.length === 0,
          `English: each caption comes with its text's frame, board 1's in the line under the canvas ` +
          `(${seen.filter((c) => c.text).length} captions; without a frame: ${unframed.join(' | ') || 'none'})`);
    const boxes = new Set(seen.filter((c) => c.text).map((c) => c.box));
    const line = await page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect(), l = document.getElementById('caption');
      const r = l.getBoundingClientRect();
      return { below: r.top >= c.bottom - 0.5, live: l.getAttribute('aria-live'), lang: l.lang, text: l.textContent };
    });
    check(boxes.size === 1 && line.below && line.live === 'polite' && line.lang === 'en',
          `English: the canvas keeps its box as captions come and go (${[...boxes].join(' / ')}), the line lies below it, ` +
          `read out as it changes (aria-live ${line.live})`);
    const geo = await canvasGeometry(page);
    await page.mouse.move(...toPage(geo, ...PARK));
    const same = await waitForPicture(page, reference.snaps[0], [BANNER_BOX, PARK_BOX], 20);
    await sleep(200);
    const diff = same ? differences(await screenshotCanvas(page, geo), reference.snaps[0], [BANNER_BOX, PARK_BOX]) : 'not shown';
    check(diff === '' && line.text === kBoard1,
          `English: with "${line.text}" under it, the canvas on the screen is the headless snapshot ${diff}`);
    const axe = await axeViolations(page);
    check(axe.length === 0, `axe-core, English with a caption: no violation ${axe.join(', ')}`);
    await page.click('#captions');
    const off = await page.evaluate(() => ({ hidden: document.getElementById('caption').hidden, kept: localStorage.getItem('mk3.captions'),
                                             pressed: document.getElementById('captions').getAttribute('aria-pressed') }));
    await page.reload();
    await waitFor(page, () => window.mk3.layout !== null, 60);
    const after = await page.evaluate(() => document.getElementById('caption').hidden);
    check(off.hidden && off.kept === '0' && off.pressed === 'false' && after,
          `English: "Captions" hides the line, and it stays off after a reload (${JSON.stringify(off)})`);
    await page.close();
  }
  {
    const { page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'language', { configurable: true, get: () => 'ko-KR' });
      Object.defineProperty(navigator, 'languages', { configurable: true, get: () => ['ko-KR', 'ko'] });
    });
    await page.goto(url);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await waitFor(page, () => window.mk3.startMs.runtime !== undefined, 60);
    await waitFor(page, () => document.querySelectorAll('#keys li').length > 0, 10);
    const ko = await page.evaluate(() => ({
      lang: document.documentElement.lang, fullscreen: document.getElementById('fullscreen').textContent,
      status: document.getElementById('status').textContent, caption: document.getElementById('caption').hidden,
      keys: document.getElementById('keys').textContent, help: document.getElementById('helptitle').textContent }));
    const hangul = (s) => /[\uac00-\ud7a3]/.test(s);
    check(ko.lang === 'ko' && ko.fullscreen === '전체 화면' && hangul(ko.status) && hangul(ko.keys) && hangul(ko.help) && ko.caption,
          `Korean: the bar ("${ko.fullscreen}", "${ko.status}"), the help and the program's keys are Korean, ` +
          `and the captions start off`);
    const axeClosed = await axeViolations(page);
    await page.click('#help');
    const axeOpen = await axeViolations(page);
    check(axeClosed.length === 0 && axeOpen.length === 0,
          `axe-core, Korean, the help closed and open: no violation ${[...axeClosed, ...axeOpen].join(', ')}`);
    await page.click('#helpclose');
    await Promise.all([page.waitForNavigation(), page.select('#language', 'en')]);
    await waitFor(page, () => window.mk3.layout !== null, 60);
    const en = await page.evaluate(() => ({ lang: document.documentElement.lang, kept: localStorage.getItem('mk3.language'),
                                            fullscreen: document.getElementById('fullscreen').textContent }));
    check(en.lang === 'en' && en.kept === 'en' && en.fullscreen === 'Fullscreen',
          `Korean browser, English chosen in the bar: the page starts again in English and keeps the choice (${JSON.stringify(en)})`);
    await page.close();
  }
}

// The site served, played to its end at the instant speed; then hidden and
// frozen during the logo's fade-in.
async function servedPage(browser, server, work, groups, reference) {
  // 1. Served, instant speed, real mouse events, the trace on the console.
  {
    const { page, trace } = await newPage(browser);
    const downloads = path.join(work, 'served-downloads');
    fs.mkdirSync(downloads);
    await (await page.createCDPSession()).send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?speed=instant&trace`);
    const played = await playSession(page, groups, reference, {}, async (g, geo) => {
      if (g !== 0 && g !== groups.length - 1) return;
      const where = g === 0 ? "board 1's loop" : 'the finale';
      const shot = await screenshotCanvas(page, geo);
      const boxes = g === 0 ? [BANNER_BOX, PARK_BOX] : [PROMPT_BOX, PARK_BOX];
      const diff = differences(shot, reference.snaps[g], boxes);
      check(diff === '', `served: the canvas at ${where} (${shot.width} x ${shot.height}) is the headless snapshot ${diff}`);
      if (g === 0) {
        // The arrow's outline (colour 0) and inside (colour 15) at its tip.
        const pal = (i) => [...reference.snaps[0].palette.subarray(i * 3, i * 3 + 3)];
        check(String(shot.colour(PARK[0], PARK[1])) === String(pal(0)) &&
              String(shot.colour(PARK[0] + 1, PARK[1] + 2)) === String(pal(15)),
              'served: the arrow is drawn where the mouse is, in colours 0 and 15');
      }
      // The finale recorded, to the program's end: started once the
      // picture is taken, so that it does not delay the taking.
      if (g === groups.length - 1) await page.evaluate(() => document.getElementById('record').click());
    });
    if (played && await endOfRun(page, 'served')) {
      const face = await page.evaluate(async () => Array.from(await window.mk3.readFile('FACE.DAT') || []));
      check(Buffer.from(face).equals(reference.faceDat), 'served: FACE.DAT read back is the native one');
      const webm = () => fs.readdirSync(downloads).find((n) => /^mk3-.*\.webm$/.test(n));
      for (let i = 0; i < 50 && !webm(); ++i) await sleep(100);
      await sleep(200);
      const video = webm() ? fs.readFileSync(path.join(downloads, webm())) : Buffer.alloc(0);
      check(video.length > 1000 && (await playsAsVideo(page, video)) === '640 x 480',
            `served: a recording running when the program ends is saved as a WebM (${webm()}, ${video.length} bytes)`);
      // Written again with its duration, cues and seek head, so that
      // players can seek in it.
      let duration = 'N/A';
      if (webm()) {
        duration = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'default=nw=1:nk=1',
                                            path.join(downloads, webm())]).toString().trim();
      }
      const cues = video.indexOf(Buffer.from([0x1C, 0x53, 0xBB, 0x6B]), video.length - 65536) > 0;
      check(Number(duration) > 1 && cues, `served: the recording has its duration (${duration} s) and its cues`);
    }
    const fade = logoFade(trace);
    if (!check(fade !== null && Math.abs(fade.seconds - 1.92) <= 0.0192,
               `served: the logo's fade-in takes ${fade && fade.seconds.toFixed(4)} s (1.92 s within 1 %)`))
      console.log(`  the pauses' starts, apart in us: ${fade && fade.intervals.join(' ')}`);
    const gaps = await page.evaluate(() => window.frameGaps);
    const opening = gaps.filter(([scene]) => scene === 'LogoScene' || scene === 'TitleScene').map(([, g]) => g);
    const largest = Math.max(...opening);
    check(opening.length > 100 && largest <= 50, `served: frames every ${largest.toFixed(1)} ms at most during the opening`);
    await page.close();
  }

  // 1b. Hidden and frozen in the middle of the logo's fade-in (a
  //     background tab the browser holds still): back again, the fade goes
  //     on at its pace and does not rush through the pauses it missed.
  {
    const { page, trace } = await newPage(browser);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?speed=instant&trace`);
    const fadeSteps = () => trace.filter((l) => l.endsWith(' delay 30000')).length;
    const until = Date.now() + 30000;
    while (fadeSteps() < 10 && Date.now() < until) await sleep(10);
    const cdp = await page.target().createCDPSession();
    const visibility = (hidden) => page.evaluate((h) => {
      if (h) Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      else delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await visibility(true);
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(2000);
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await visibility(false);
    const done = Date.now() + 30000;
    while (fadeSteps() < 64 && Date.now() < done) await sleep(20);
    const fade = logoFade(trace);
    const gaps = fade ? fade.intervals : [];
    const stop = gaps.indexOf(Math.max(...gaps));
    const after = gaps.slice(stop + 1);
    // A pause makes up the previous one's small overrun, so one may be a
    // few ms short; rushing would leave them near 0.
    const took = after.reduce((a, b) => a + b, 0);
    check(fade !== null && gaps[stop] >= 1500000 && after.length >= 10 && Math.min(...after) >= 10000 &&
          took >= after.length * 30000 * 0.97,
          `hidden and frozen for 2 s: the fade's ${after.length} pauses after it take their ` +
          `${after.length * 30} ms (${(took / 1000).toFixed(1)} ms, shortest ${Math.min(...after)} us)`);
    await page.close();
  }

}

// The one-file page from disk at the original speed, the FACE.DAT and the
// pictures it saves, and the link of its session opened in a browser of
// its own.
async function pageFromDisk(browser, work, groups, reference) {
  let pageLink = null;
  // 2. From disk, the original speed, a tap and the keyboard for two
  // presses; then a reload keeps FACE.DAT; the screenshot button.
  {
    const url = 'file://' + path.resolve(args.web, 'mk3.html');
    const { page } = await newPage(browser);
    await page.goto(url);
    // Board 3's pick by a tap, board 5's "done" by the keyboard.
    const how = { '2:1': 'tap', '2:2': 'tap', '4:3': 'keys', '4:4': 'keys', '4:5': 'keys' };
    const played = await playSession(page, groups, reference, how);
    if (played && await endOfRun(page, 'from disk')) {
      const face = await page.evaluate(async () => Array.from(await window.mk3.readFile('FACE.DAT') || []));
      check(Buffer.from(face).equals(reference.faceDat),
            'from disk: with a tap and a keyboard press, FACE.DAT is the native one');
      const downloads = path.join(work, 'downloads');
      fs.mkdirSync(downloads);
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await page.click('#screenshot');
      await page.click('#download');
      for (let i = 0; i < 50 && fs.readdirSync(downloads).filter((n) => !n.endsWith('.crdownload')).length < 2; ++i) await sleep(100);
      const files = fs.readdirSync(downloads);
      const png = files.find((n) => /^mk3-.*\.png$/.test(n));
      const shot = png && readPng(fs.readFileSync(path.join(downloads, png)));
      check(shot && shot.width === W && shot.height === H && shot.palette && shot.palette.length === 48,
            `from disk: the screenshot button saves a 640 x 480 PNG of 16 colours (${files.join(', ')})`);
      check(files.includes('FACE.DAT') && fs.readFileSync(path.join(downloads, 'FACE.DAT')).equals(reference.faceDat),
            'from disk: the download button saves FACE.DAT');
      const pngBytes = png ? fs.statSync(path.join(downloads, png)).size : 0;
      check(pngBytes > 0 && pngBytes <= 2 * 14 * 1024,
            `from disk: the screenshot PNG is compressed (${pngBytes} bytes; the window's F12 PNG of such a screen ` +
            'is about 14 KB)');
      await page.click('#facepicture');
      const faceFile = () => fs.readdirSync(downloads).find((n) => /^mk3-face-\d{8}-\d{6}\.png$/.test(n));
      for (let i = 0; i < 50 && !faceFile(); ++i) await sleep(100);
      const facePicture = faceFile() && readPng(fs.readFileSync(path.join(downloads, faceFile())));
      check(facePicture && facePicture.width === 74 * 3 && facePicture.height === 94 * 3,
            `from disk: the finished face is offered as a picture, 3 times its size (${faceFile()})`);
    }
    // The session played by the mouse is kept, and its link made.
    if (played) {
      await waitFor(page, () => window.mk3.lastSession() !== null, 60);
      pageLink = await page.evaluate(() => window.mk3.shareLink());
      check(pageLink && /#s=[A-Za-z0-9_-]+$/.test(pageLink), `from disk: the page keeps the session and links it ` +
            `(${pageLink ? pageLink.length : 0} characters)`);
    }
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    const kept = await page.evaluate(async () => Array.from(await window.mk3.readFile('FACE.DAT') || []));
    check(Buffer.from(kept).equals(reference.faceDat), 'from disk: FACE.DAT is still there after a reload');
    await page.close();
  }
  // 3. The share link of the session played by the mouse above, opened
  // from disk in a browser of its own (another profile): it plays to the
  // same FACE.DAT and says whose session it is; its own link carries the
  // same script; the link replayed natively gives the same FACE.DAT; a cut
  // link plays nothing and says so.
  if (pageLink) {
    const fragment = pageLink.substring(pageLink.indexOf('#s='));
    const script = zlib.inflateRawSync(Buffer.from(fragment.substring(3), 'base64url')).toString();
    const native = path.join(work, 'link-data');
    fs.cpSync(args.data, native, { recursive: true });
    fs.rmSync(path.join(native, 'FACE.DAT'), { force: true });
    execFileSync(args.mk3, ['--headless', '--data', native, '--mouse', pageLink], { stdio: 'ignore' });
    check(fs.readFileSync(path.join(native, 'FACE.DAT')).equals(reference.faceDat),
          'shared link: replayed natively (--mouse LINK), the same FACE.DAT');
    const url = 'file://' + path.resolve(args.web, 'mk3.html') + '?speed=instant';
    const friend = await puppeteer.launch({
      executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile-friend'),
      args: [...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
    });
    try {
      const { page } = await newPage(friend);
      await page.goto(url + fragment);
      await waitFor(page, () => /shared session/.test(document.getElementById('status').textContent), 30);
      const said = await page.evaluate(() => ({
        bar: document.getElementById('status').textContent,
        myself: !document.getElementById('myself').hidden,
      }));
      check(/shared session/.test(said.bar) && said.myself,
            `shared link: the bar says a shared session plays ("${said.bar}") and offers "Play myself"`);
      const ended = await waitFor(page, () => window.mk3.ended, 150);
      const face = await page.evaluate(async () => Array.from(await window.mk3.readFile('FACE.DAT') || []));
      const status = await page.evaluate(() => window.mk3.status);
      check(ended && status === 0 && Buffer.from(face).equals(reference.faceDat),
            `shared link: played to its end (status ${status}) with the native FACE.DAT`);
      const link = await page.evaluate(() => window.mk3.shareLink());
      const again = link && zlib.inflateRawSync(Buffer.from(link.split('#s=')[1], 'base64url')).toString();
      check(again === script, 'shared link: mk3.shareLink() gives a link of the same script');
      await page.close();

      const cut = await newPage(friend);
      await cut.page.goto(url + fragment.substring(0, fragment.length / 2));
      await waitFor(cut.page, () => window.mk3.ended, 30);
      const refused = await cut.page.evaluate(() => ({
        bar: document.getElementById('status').textContent, status: window.mk3.status, scene: window.mk3.scene,
      }));
      check(refused.status !== 0 && /This link plays nothing/.test(refused.bar) && !/Board/.test(refused.scene || ''),
            `cut link: nothing played, the bar says why ("${refused.bar}")`);
      await cut.page.close();
    } finally {
      await friend.close();
    }
  }
}

// The player's sessions (--only sessions): what the page keeps of a start
// left before board 1, the demo, a session played by the mouse, a kept
// session played again, an opened file and a pasted link; the list bounded
// to its newest 100; the face picture packed; the links made where no
// address is set (from disk: the part from #s=, never a file:// address),
// where the page is served, and where the build sets the published one.
async function pageSessions(browser, server, work, reference) {
  const html = 'file://' + path.resolve(args.web, 'mk3.html');
  const picksFile = path.join(kHere, '..', 'sessions', 'picks-2.txt');
  const picks = readSession(picksFile);
  const picksWork = path.join(work, 'picks');
  fs.mkdirSync(picksWork);
  // Played by the mouse: its FACE.DAT is not the demo's.
  const own = headlessReference(picksFile, picks, picksWork);
  const demoScript = fs.readFileSync(args.session, 'utf8');
  const demoFragment = '#s=' + zlib.deflateRawSync(Buffer.from(demoScript)).toString('base64url');
  const { page } = await newPage(browser);
  const state = () => page.evaluate(async () => {
    await window.mk3.loaded;
    const bytes = async (name) => { const b = await window.mk3.readFile(name); return b ? Array.from(b) : null; };
    const kept = await window.mk3.keptSessions();
    return { faceDat: await bytes('FACE.DAT'), lastSession: await bytes('last-session.txt'), count: kept.length,
             first: kept.length ? kept[0].script : null, last: kept.length ? kept[kept.length - 1] : null,
             status: document.getElementById('status').textContent, saved: document.getElementById('saved').textContent };
  }).then((s) => ({ ...s, faceDat: s.faceDat && Buffer.from(s.faceDat),
                    lastSession: s.lastSession && Buffer.from(s.lastSession).toString(),
                    last: s.last && { ...s.last, face: s.last.face && Buffer.from(Object.values(s.last.face)) } }));
  // A replay held at fast-forward to its end.
  const fastToEnd = async () => {
    await waitFor(page, () => typeof Module === 'object' && typeof Module._mk3_fast_forward === 'function' &&
                              window.mk3.layout !== null, 60);
    await page.evaluate(() => Module._mk3_fast_forward(1));
    return await waitFor(page, () => window.mk3.ended, 150) && await page.evaluate(() => window.mk3.status) === 0;
  };
  const facePicture = async () => {
    const bytes = await page.evaluate(() => { const f = window.mk3.facePicture(); return f ? Array.from(f) : null; });
    return bytes && Buffer.from(bytes);
  };
  const faceOk = (png) => {
    if (!png) return false;
    const face = readPng(png);
    return png.length < 5 * KB && face.width === 74 * 3 && face.height === 94 * 3;
  };

  // A start left before board 1 is done keeps nothing.
  await page.goto(html + '?speed=instant');
  await waitFor(page, () => window.mk3.scene === 'TitleScene', 60);
  // The list holds the newest 100: 100 made-up ones, oldest first.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('mk3-sessions', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('sessions', { keyPath: 'id', autoIncrement: true });
    open.onsuccess = () => {
      const t = open.result.transaction('sessions', 'readwrite');
      for (let i = 1; i <= 100; ++i) t.objectStore('sessions').add({ date: i * 1000, script: `# made up ${i}\n0 0 0 0\n`, face: null });
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }));
  await page.reload();
  let s = await state();
  check(s.count === 100 && s.lastSession === null && s.faceDat === null,
        `sessions: a start left at the title keeps no session (${s.count} kept, last-session.txt ` +
        `${s.lastSession === null ? 'none' : 'written'}) and no FACE.DAT`);

  // Played by the mouse: kept, with its face, as the newest of 100 (the
  // oldest gone), and as last-session.txt.
  const played = await playSession(page, picks, own, {});
  if (!played || !await endOfRun(page, 'sessions')) return;
  await waitFor(page, () => window.mk3.sessionsKept === 1, 90);
  s = await state();
  const script = s.last && s.last.script;
  check(s.count === 100 && s.first === '# made up 2\n0 0 0 0\n' && script === s.lastSession && /^# mk3 session/.test(script) &&
        Math.abs(s.last.date - Date.now()) < 120000,
        `sessions: the session played is kept, dated, as the newest of 100, the oldest gone, and as last-session.txt`);
  check(faceOk(s.last.face), `sessions: it is kept with its face picture, packed (${s.last.face && s.last.face.length} bytes)`);
  check(s.faceDat && s.faceDat.equals(own.faceDat) && /Kept in this browser: FACE\.DAT, the session/.test(s.saved),
        `sessions: the bar says what was kept ("${s.saved}")`);
  // Opened from disk with no address set, the link is the part from #s=,
  // and the bar says where it opens.
  await page.click('#share');
  const link = await page.evaluate(() => window.mk3.shareLink());
  const said = await page.evaluate(() => document.getElementById('sharesaid').textContent);
  check(link && link.startsWith('#s=') && !/file:/.test(link) && /opens in mk3.s page/.test(said),
        `sessions: from disk the link holds no file:// address ("${link && link.substring(0, 12)}...", "${said}")`);
  const native = path.join(work, 'sessions-native');
  fs.cpSync(args.data, native, { recursive: true });
  fs.rmSync(path.join(native, 'FACE.DAT'), { force: true });
  execFileSync(args.mk3, ['--headless', '--data', native, '--mouse', link], { stdio: 'ignore' });
  check(fs.readFileSync(path.join(native, 'FACE.DAT')).equals(own.faceDat), 'sessions: that link plays natively');

  // The demo: its FACE.DAT (not the player's) and face picture for this
  // visit only; the player's are as they were.
  await page.goto(html + '?speed=instant&demo');
  let ended = await fastToEnd();
  s = await state();
  const demoFace = await facePicture();
  check(ended && s.faceDat && s.faceDat.equals(reference.faceDat) && faceOk(demoFace) && /For this visit only/.test(s.saved),
        `sessions: the demo offers its FACE.DAT and its face picture (${demoFace && demoFace.length} bytes, ` +
        `under 5 KB) for this visit, and says so ("${s.saved}")`);
  await page.goto(html + '?speed=instant');
  s = await state();
  check(s.faceDat && s.faceDat.equals(own.faceDat) && s.count === 100 && s.last.script === script && s.lastSession === script,
        `sessions: after the demo the player's FACE.DAT, ${s.count} sessions and last-session.txt are as they were`);

  // The list, newest first with its face; played again from there.
  await page.click('#sessions');
  await waitFor(page, () => document.querySelectorAll('#sessionlist li').length === 100, 10);
  const row = await page.evaluate(() => {
    const first = document.querySelector('#sessionlist li');
    const img = first.querySelector('img');
    return { rows: document.querySelectorAll('#sessionlist li').length, face: img && img.complete ? img.naturalWidth : 0,
             buttons: [...first.querySelectorAll('button')].map((b) => b.textContent).join(', ') };
  });
  check(row.rows === 100 && row.face === 222 && row.buttons === 'Play, Share, Download, Delete',
        `sessions: the list shows ${row.rows}, the newest with its face (${row.face} px) and ${row.buttons}`);
  await Promise.all([page.waitForNavigation(), page.click('#sessionlist li button')]);
  await waitFor(page, () => /Playing again your session/.test(document.getElementById('status').textContent), 60);
  const replayStatus = await page.evaluate(() => document.getElementById('status').textContent);
  ended = await fastToEnd();
  s = await state();
  check(ended && /Play myself/.test(replayStatus) && s.faceDat.equals(own.faceDat) && s.count === 100 &&
        s.last.script === script && s.lastSession === script,
        `sessions: a kept session plays again ("${replayStatus}") and is not kept again`);

  // A kept session downloaded from the list, then opened from the bar as a
  // file, plays; what it wrote is not kept.
  const downloads = path.join(work, 'session-downloads');
  fs.mkdirSync(downloads);
  await (await page.createCDPSession()).send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#sessions');
  await waitFor(page, () => document.querySelectorAll('#sessionlist li').length === 100, 10);
  await page.click('#sessionlist li button:nth-of-type(3)');
  const saved = () => fs.readdirSync(downloads).find((n) => /^mk3-session-\d{8}-\d{6}\.txt$/.test(n));
  for (let i = 0; i < 50 && !saved(); ++i) await sleep(100);
  check(saved() && fs.readFileSync(path.join(downloads, saved()), 'utf8') === script,
        `sessions: the list's Download saves the session's script (${saved()})`);
  // Its Share shows the link in the panel, over which nothing else shows.
  await page.click('#sessionlist li button:nth-of-type(2)');
  await waitFor(page, () => document.getElementById('sessionlink').value !== '', 10);
  const rowLink = await page.evaluate(() => {
    const field = document.getElementById('sessionlink');
    return { shown: field.getClientRects().length > 0, value: field.value };
  });
  const rowScript = rowLink.value.startsWith('#s=') &&
                    zlib.inflateRawSync(Buffer.from(rowLink.value.substring(3), 'base64url')).toString();
  check(rowLink.shown && rowScript === script,
        `sessions: the list's Share shows the session's link in the panel (${rowLink.shown ? 'shown' : 'not shown'})`);
  const chooser = await page.$('#sessionfile');
  await Promise.all([page.waitForNavigation(), chooser.uploadFile(path.join(downloads, saved()))]);
  await waitFor(page, () => /session file/.test(document.getElementById('status').textContent), 60);
  const fileStatus = await page.evaluate(() => document.getElementById('status').textContent);
  ended = await fastToEnd();
  s = await state();
  check(ended && /mk3-session-/.test(fileStatus) && s.faceDat && s.faceDat.equals(own.faceDat) && s.count === 100,
        `sessions: an opened session file plays to its FACE.DAT ("${fileStatus}"; ended ${ended}, ` +
        `FACE.DAT ${s.faceDat ? s.faceDat.length : 'none'}, ${s.count} kept)`);

  // A pasted link plays, whoever's address it has; what is not a link is
  // said and plays nothing.
  await page.click('#sessions');
  await page.type('#pastelink', 'hello');
  await page.click('#playlink');
  const refused = await page.evaluate(() => document.getElementById('sessionsaid').textContent);
  check(/no session link/.test(refused), `sessions: a pasted text that is no link is said ("${refused}")`);
  await page.evaluate(() => { document.getElementById('pastelink').value = ''; });
  // Whoever's address, and with a parameter after the session, as the
  // address bar takes it.
  await page.type('#pastelink', 'file:///home/someone/mk3.html' + link + '&x=1');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  const playing = await waitFor(page, () => window.mk3.scene === 'Board1Scene', 90);
  const pasted = await page.evaluate(async () => ({
    status: document.getElementById('status').textContent, link: await window.mk3.shareLink() }));
  const pastedScript = pasted.link && zlib.inflateRawSync(Buffer.from(pasted.link.split('#s=')[1], 'base64url')).toString();
  check(playing && /shared session/.test(pasted.status) && pastedScript === script,
        `sessions: a pasted link plays ("${pasted.status}")`);

  // After all these, the player's own are as they were (the demo's
  // FACE.DAT is not the player's).
  await page.goto(html + '?speed=instant');
  s = await state();
  check(s.faceDat && s.faceDat.equals(own.faceDat) && s.count === 100 && s.last.script === script && s.lastSession === script,
        'sessions: after a kept session, a file and a link played, FACE.DAT, the list and last-session.txt are as they were');
  check(!own.faceDat.equals(reference.faceDat), 'sessions: (the session played by the mouse has a FACE.DAT of its own)');
  await page.close();

  // Served, the link is the page's own address; built with a published
  // address (MK3_SHARE_URL), that one, from disk too.
  {
    const served = await newPage(browser);
    const at = `http://127.0.0.1:${server.address().port}/index.html`;
    await served.page.goto(at + '?speed=instant' + demoFragment);
    // Once the link is read and playing, not while it is prepared.
    await waitFor(served.page, () => /Playing a shared session/.test(document.getElementById('status').textContent), 60);
    const servedLink = await served.page.evaluate(() => window.mk3.shareLink());
    check(servedLink && servedLink.startsWith(at + '#s='), `sessions: served, the link is the page's address (${servedLink && servedLink.substring(0, at.length + 3)})`);
    await served.page.close();
    const published = path.join(work, 'published.html');
    const web = path.join(kHere, '../../host/web');
    execFileSync(process.execPath, [path.join(web, 'pack_page.mjs'), '--shell', path.join(web, 'shell.html'),
                                    '--script', path.join(web, 'page/start.js'),
                                    '--js', path.join(args.web, 'page/mk3.js'), '--wasm', path.join(args.web, 'page/mk3.wasm'),
                                    '--data', path.join(args.web, 'staged-data'), '--page', published,
                                    '--share-url', 'https://example.org/mk3/',
                                    '--name', 'mk3', '--motto', 'published', '--title', 'mk3: published']);
    const disk = await newPage(browser);
    await disk.page.goto('file://' + published + '?speed=instant' + demoFragment);
    await waitFor(disk.page, () => /shared session/.test(document.getElementById('status').textContent), 60);
    const publishedLink = await disk.page.evaluate(() => window.mk3.shareLink());
    check(publishedLink && publishedLink.startsWith('https://example.org/mk3/#s='),
          `sessions: built with a published address, the page from disk links there (${publishedLink && publishedLink.substring(0, 28)})`);
    await disk.page.close();
  }
}

main().then(() => {
  check(pageErrors.length === 0, `no uncaught error on any page (${pageErrors.length})`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}, (e) => {
  console.log('FAIL ' + (e.stack || e));
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
