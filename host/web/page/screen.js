// The screen: the program's frames on the page's canvas, placed by the
// program's layout rule, and the pointer (mouse, keys) that the program
// reads; also the pauses the program takes between its frames, since a
// waiting board's rest ends at the pointer's next change.
import { params, kept, mk3 } from './page.js';

// The address wins over what the page last kept (a choice in the bar).
export var integer = params.has('scale') ? params.get('scale') === 'integer' : kept('scale') === 'integer';
export var canvas = document.getElementById('screen');
// The enlarged picture is millions of pixels, and bringing each frame of
// it to the screen costs tens of milliseconds where the browser draws
// without a GPU; so where it can, a worker of the page's own draws the
// canvas (an OffscreenCanvas), off the page's thread. It keeps a copy of
// the frame, given the changed box's pixels with each frame. Elsewhere the
// page draws it itself.
var painter = startPainter();
var screenContext = painter ? null : canvas.getContext('2d', { desynchronized: true });
function startPainter() {
  if (!canvas.transferControlToOffscreen || !window.Worker || !window.OffscreenCanvas) return null;
  try {
    var worker = new Worker(URL.createObjectURL(new Blob(['(' + painterMain.toString() + ')()'],
                                                         { type: 'text/javascript' })));
    var offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ canvas: offscreen }, [offscreen]);
    return worker;
  } catch (e) {
    console.warn('mk3: the page draws its canvas itself: ' + e);
    return null;
  }
}
// The worker, on its own: it is started from this function's text.
function painterMain() {
  var screen = null, context = null, across = 1, down = 1;
  var copy = new OffscreenCanvas(640, 480), copyContext = copy.getContext('2d');
  self.onmessage = function (e) {
    var m = e.data;
    if (m.canvas) {
      screen = m.canvas;
      context = screen.getContext('2d', { desynchronized: true });
    } else if (m.across) {
      across = m.across;
      down = m.down;
      screen.width = 640 * across;
      screen.height = 480 * down;
      context.imageSmoothingEnabled = false;
    } else if (m.pixels) {
      copyContext.putImageData(new ImageData(m.pixels, m.w, m.h), m.x, m.y);
      context.drawImage(copy, m.x, m.y, m.w, m.h, m.x * across, m.y * down, m.w * across, m.h * down);
    }
  };
}
// The program's frames go onto a 640 x 480 canvas kept in memory (it
// gives them back to a test at the least cost); from there the changed box
// is enlarged by whole numbers with nearest-neighbour onto the page's
// canvas, which the browser shows at the picture's size with linear
// filtering: each frame pixel a sharp block, only its edges blended. The
// browser's own scaling costs the page next to nothing.
export var frame = document.createElement('canvas');
frame.width = 640;
frame.height = 480;
export var context = frame.getContext('2d', { willReadFrequently: true });
export var image = context.createImageData(640, 480);
mk3.frame = frame;

// --- the canvas: the program's layout rule (host/display/frame_layout.h), in device
// pixels, so that a high-density screen gets whole device-pixel blocks ----
var bar = document.getElementById('bar');
var captionLine = document.getElementById('caption');
export var stage = document.getElementById('stage');
var runtimeReady = false;  // the program's layout rule can be called
var layoutOut = 0;
export var layout = null;  // the stage and the picture in device pixels
// The largest whole number the frame is enlarged by: the canvas stays
// within about 11 megapixels.
var kMaxMultiple = 6;
function onDevicePixel(at, ratio) {
  for (var d = at; d >= 0 && d > at - 64; --d) {
    var css = d / ratio;
    if (Math.abs(css - Math.round(css)) < 1e-6) return d;
  }
  return at;
}
// The corner button of a short, wide screen takes room beside the
// picture rather than lying over it: the picture gives way to it where
// the sides are too narrow.
var kMenuRoom = 60;
function menuRoom(viewWidth, viewHeight) {
  var pictureWidth = Math.min(viewWidth, viewHeight * 4 / 3);
  return (viewWidth - pictureWidth) / 2 >= kMenuRoom ? 0 : kMenuRoom;
}
// The program's layout rule can be called from now on.
export function runtimeIsReady() {
  runtimeReady = true;
}
export function isRuntimeReady() {
  return runtimeReady;
}
// Fit or whole-number scaling, chosen in the bar.
export function setIntegerScale(on) {
  integer = on;
  layout = null;
  fit();
}
export function fit() {
  var viewWidth = document.documentElement.clientWidth, viewHeight = document.documentElement.clientHeight;
  var full = !!document.fullscreenElement;
  // A phone on its side: every pixel of height for the picture.
  var compact = !full && viewWidth > viewHeight && viewHeight < 600;
  document.body.classList.toggle('compact', compact);
  var barHeight = full || compact ? 0 : bar.getBoundingClientRect().height;
  // The captions' line keeps its room under the picture while it is on.
  captionLine.style.bottom = barHeight + 'px';
  barHeight += captionLine.hidden ? 0 : captionLine.getBoundingClientRect().height;
  stage.style.bottom = barHeight + 'px';
  var menuRight = compact ? menuRoom(viewWidth, viewHeight) : 0;
  stage.style.right = menuRight + 'px';
  viewWidth -= menuRight;
  if (!runtimeReady) return;
  if (!layoutOut) layoutOut = Module._malloc(24);
  var ratio = window.devicePixelRatio || 1;
  var width = Math.max(1, Math.round(viewWidth * ratio));
  var height = Math.max(1, Math.floor((viewHeight - barHeight) * ratio));
  Module._mk3_layout(width, height, integer ? 1 : 0, layoutOut);
  var at = layoutOut >> 2;
  var next = { width: width, height: height, ratio: ratio, left: HEAP32[at], top: HEAP32[at + 1],
               pictureWidth: HEAP32[at + 2], pictureHeight: HEAP32[at + 3],
               across: Math.min(kMaxMultiple, HEAP32[at + 4]), down: Math.min(kMaxMultiple, HEAP32[at + 5]) };
  // The canvas goes where a whole CSS pixel is a whole device pixel too
  // (within a few of the centre), and is sized by a transform to exactly
  // the picture's device pixels: a box the page placed at a fraction of a
  // CSS pixel would be resampled off the pixel grid.
  next.shownLeft = onDevicePixel(next.left, ratio);
  next.shownTop = onDevicePixel(next.top, ratio);
  canvas.style.left = next.shownLeft / ratio + 'px';
  canvas.style.top = next.shownTop / ratio + 'px';
  canvas.style.width = 640 * next.across + 'px';
  canvas.style.height = 480 * next.down + 'px';
  canvas.style.transform = 'scale(' + next.pictureWidth / (640 * next.across) / ratio + ', ' +
                           next.pictureHeight / (480 * next.down) / ratio + ')';
  canvas.style.visibility = 'visible';
  if (layout && layout.pictureWidth === next.pictureWidth && layout.pictureHeight === next.pictureHeight &&
      layout.across === next.across && layout.down === next.down) {
    layout = mk3.layout = next;
    return;
  }
  layout = mk3.layout = next;
  if (painter) {
    painter.postMessage({ across: layout.across, down: layout.down });
  } else {
    canvas.width = 640 * layout.across;
    canvas.height = 480 * layout.down;
    screenContext.imageSmoothingEnabled = false;
  }
  // Before the program's first frame there is nothing to bring over: the
  // cleared canvas shows the page's black.
  if (mk3.firstFrameMs !== null) redraw(0, 0, 640, 480);
}
// Brings the frame's pixels x0 <= x < x1, y0 <= y < y1 to the canvas,
// each an across x down block.
function redraw(x0, y0, x1, y1) {
  if (!layout) return;
  var started = performance.now();
  var w = x1 - x0, h = y1 - y0;
  if (painter) {
    var pixels = new Uint8ClampedArray(w * h * 4);
    for (var y = 0; y < h; ++y) pixels.set(image.data.subarray(((y0 + y) * 640 + x0) * 4, ((y0 + y) * 640 + x1) * 4), y * w * 4);
    painter.postMessage({ pixels: pixels, x: x0, y: y0, w: w, h: h }, [pixels.buffer]);
  } else {
    screenContext.drawImage(frame, x0, y0, w, h, x0 * layout.across, y0 * layout.down, w * layout.across,
                            h * layout.down);
  }
  var took = performance.now() - started;
  mk3.drawMs.count++;
  mk3.drawMs.total += took;
  mk3.drawMs.most = Math.max(mk3.drawMs.most, took);
}
window.addEventListener('resize', fit);
window.addEventListener('orientationchange', fit);
// A change of the device pixel ratio (a zoom of the page, another screen).
(function watchRatio() {
  var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  query.addEventListener('change', function () { fit(); watchRatio(); }, { once: true });
})();
if (window.ResizeObserver) {
  new ResizeObserver(fit).observe(bar);
  new ResizeObserver(fit).observe(captionLine);
}
document.addEventListener('fullscreenchange', function () {
  document.body.classList.toggle('fullscreen', !!document.fullscreenElement);
  fit();
});
export function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(function () {});
}


// --- the pointer: every change queued with its time, for the program's
// click queue; the arrow is drawn by the program into its frames -------
export var pointer = { x: 320, y: 240, buttons: 0 };
var changes = [];
// The program's rest while a board waits for a click, ended early by the
// next change.
var wake = null;
export function queue(buttonChange) {
  changes.push([pointer.x, pointer.y, pointer.buttons, buttonChange ? 1 : 0, performance.now()]);
  if (changes.length > 4096) changes.splice(0, changes.length - 4096);
  if (wake) wake();
}
// A point of the page as a frame pixel, through the layout rule.
function moveTo(clientX, clientY) {
  if (!layout) return;
  var r = stage.getBoundingClientRect();
  // In the stage's device pixels, as if the canvas were exactly where the
  // rule puts it.
  var x = Math.floor((clientX - r.left) * layout.ratio) + layout.left - layout.shownLeft;
  var y = Math.floor((clientY - r.top) * layout.ratio) + layout.top - layout.shownTop;
  var p = Module._mk3_frame_point(layout.width, layout.height, integer ? 1 : 0, x, y);
  pointer.x = p & 65535;
  pointer.y = p >>> 16;
}
// The mouse driver's bits: 1 left, 2 right, 4 middle.
var kButtonBit = { 0: 1, 1: 4, 2: 2 };
export function setButton(bit, down) {
  var buttons = down ? pointer.buttons | bit : pointer.buttons & ~bit;
  if (buttons === pointer.buttons) return;
  pointer.buttons = buttons;
  queue(true);
}
canvas.addEventListener('mousemove', function (e) { moveTo(e.clientX, e.clientY); queue(false); });
canvas.addEventListener('mousedown', function (e) {
  e.preventDefault();
  moveTo(e.clientX, e.clientY);
  if (kButtonBit[e.button]) setButton(kButtonBit[e.button], true);
});
// A release outside the canvas still ends the press.
window.addEventListener('mouseup', function (e) {
  if (!(pointer.buttons & kButtonBit[e.button])) return;
  if (e.target === canvas) moveTo(e.clientX, e.clientY);
  setButton(kButtonBit[e.button], false);
});
canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
// A tap is a left click where it touches.
function touchAt(e) { var t = e.changedTouches[0]; moveTo(t.clientX, t.clientY); }
canvas.addEventListener('touchstart', function (e) {
  e.preventDefault(); touchAt(e); queue(false); setButton(1, true);
}, { passive: false });
canvas.addEventListener('touchmove', function (e) { e.preventDefault(); touchAt(e); queue(false); },
                        { passive: false });
canvas.addEventListener('touchend', function (e) { e.preventDefault(); touchAt(e); setButton(1, false); },
                        { passive: false });
canvas.addEventListener('touchcancel', function () { setButton(1, false); });
// The keyboard as a pointer: arrows move it 8 pixels (1 with Shift),
// Space or Enter is the left button.
var kArrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
document.addEventListener('keydown', function (e) {
  if (e.key === 'F11' || (e.altKey && e.key === 'Enter')) {
    e.preventDefault();
    if (!e.repeat) toggleFullscreen();
    return;
  }
  // A list with the focus does not take the pointer's keys (its value
  // would change under them); Alt+Down still opens it.
  if (e.target.tagName === 'SELECT' && e.altKey) return;
  var step = e.shiftKey ? 1 : 8;
  if (kArrows[e.key]) {
    e.preventDefault();
    pointer.x = Math.min(639, Math.max(0, pointer.x + kArrows[e.key][0] * step));
    pointer.y = Math.min(479, Math.max(0, pointer.y + kArrows[e.key][1] * step));
    queue(false);
  } else if (e.key === ' ' || e.key === 'Enter') {
    e.preventDefault();
    if (!e.repeat) setButton(1, true);
  }
}, true);
document.addEventListener('keyup', function (e) {
  if (e.key === ' ' || e.key === 'Enter') { e.preventDefault(); setButton(1, false); }
}, true);

mk3.pointer = pointer;

// What the program's backend calls to show a frame (host/web/web_backend.cpp).
export function present(rgba, x0, y0, x1, y1) {
  // Only the rows of the box that changed (a waiting board's
  // indicator is a small part of the frame).
  for (var y = y0; y < y1; ++y) image.data.set(rgba.subarray((y * 640 + x0) * 4, (y * 640 + x1) * 4), (y * 640 + x0) * 4);
  context.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
  redraw(x0, y0, x1, y1);
  if (mk3.firstFrameMs === null) mk3.firstFrameMs = performance.now();
}
// The pointer's changes since the last call into heap[at...] for the
// program, five numbers each, and the pointer's place after them.
export function takePointer(heap, at, capacity, startMs) {
  var n = Math.min(capacity, changes.length);
  for (var i = 0; i < n; ++i) {
    var c = changes[i];
    heap[at + i * 5] = c[0];
    heap[at + i * 5 + 1] = c[1];
    heap[at + i * 5 + 2] = c[2];
    heap[at + i * 5 + 3] = c[3];
    heap[at + i * 5 + 4] = Math.max(0, Math.round((c[4] - startMs) * 1000));
  }
  changes.splice(0, n);
  heap[at + capacity * 5] = pointer.x;
  heap[at + capacity * 5 + 1] = pointer.y;
  return n;
}

// Calls back after `ms` and returns what cancels that: on the task
// scheduler's delayed tasks where the browser has them, since a timer set
// from a timer's callback (as each of the program's sleeps is) waits at
// least 4 ms, too long for the short pauses of the indicator's wink.
var kTaskScheduler = !!(window.scheduler && scheduler.postTask && window.TaskController);
function after(ms, callback) {
  if (kTaskScheduler) {
    var controller = new TaskController();
    scheduler.postTask(callback, { delay: ms, signal: controller.signal }).catch(function () {});
    return function () { controller.abort(); };
  }
  var timer = setTimeout(callback, ms);
  return function () { clearTimeout(timer); };
}
// A pause's sleep, and how long at least one lasts.
export var shortestSleepUs = kTaskScheduler ? 1000 : 4000;
export function sleep(ms) {
  return new Promise(function (resolve) { after(ms, resolve); });
}
export function rest(ms) {
  return new Promise(function (resolve) {
    var cancel = after(ms, function () { wake(); });
    wake = function () { cancel(); wake = null; resolve(); };
  });
}
