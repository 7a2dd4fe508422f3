// Touch screens: the page's words and sizes for a finger, the opened bar
// closed by a tap on the picture, and the touchpad (a drag moves the
// arrow, a tap clicks where it is).
import { params, kept, keep, dropParam, mk3, button } from './page.js';
import { stage, layout, pointer, queue, setButton } from './screen.js';

var menuButton = document.getElementById('menu');
// Where the primary pointer is a finger the page speaks of taps, not
// keys, and its controls are a fingertip's size (the style sheet).
var touchScreen = matchMedia('(pointer: coarse)').matches;
var anyTouch = touchScreen || navigator.maxTouchPoints > 0;
document.body.classList.toggle('touch', touchScreen);
if (touchScreen) {
  document.getElementById('fullscreen').removeAttribute('title');
  document.getElementById('fastforward').title = 'Hold it: the pauses go 8 times faster';
}
// The opened bar lies over the picture on such a screen: a tap on the
// picture (or beside it) closes it and does nothing else, down to its
// release.
var swallowing = false;
// True when the event is the closing tap's.
function closeBarFirst(e) {
  // A new press: the closing one ended where the page did not see it.
  if (e.type === 'mousedown' || (e.type === 'touchstart' && e.touches.length === e.changedTouches.length))
    swallowing = false;
  if (swallowing) {
    e.preventDefault();
    if (e.type === 'mouseup' || e.type === 'touchcancel' || (e.type === 'touchend' && e.touches.length === 0))
      swallowing = false;
    return true;
  }
  var opened = document.body.classList.contains('compact') && document.body.classList.contains('open');
  if (!opened || (e.type !== 'touchstart' && e.type !== 'mousedown')) return false;
  e.preventDefault();
  swallowing = true;
  document.body.classList.remove('open');
  menuButton.setAttribute('aria-expanded', 'false');
  return true;
}
['touchstart', 'touchmove', 'touchend', 'touchcancel', 'mousedown', 'mousemove', 'mouseup'].forEach(function (name) {
  stage.addEventListener(name, function (e) { if (closeBarFirst(e)) e.stopImmediatePropagation(); },
                         { capture: true, passive: false });
});
window.addEventListener('mouseup', function (e) {
  if (swallowing) { swallowing = false; e.stopImmediatePropagation(); }
}, true);

// The touchpad: a drag anywhere on the picture moves the arrow by the
// finger's own distance (in CSS pixels, as far as the picture's edges); a
// tap clicks where the arrow is; a tap and at once a touch that stays
// down holds the button until it lifts, as on a laptop's touchpad. A tap's
// click waits that moment to know which it is.
var padOn = params.has('touch') ? params.get('touch') === 'pad' : kept('touch') === 'pad';
var kTapMs = 250;   // a touch lifted sooner, and that moved less,
var kTapSlop = 8;   // (in CSS pixels) is a tap
var pad = { id: null, lastX: 0, lastY: 0, startMs: 0, travel: 0, x: 0, y: 0, holding: false, pending: null };
var padButton = document.getElementById('touchpad');
function padTouch(e) {
  for (var i = 0; i < e.changedTouches.length; ++i) if (e.changedTouches[i].identifier === pad.id) return e.changedTouches[i];
  return null;
}
function padClick() {
  setButton(1, true);
  setButton(1, false);
}
function padStart(e) {
  e.preventDefault();
  e.stopPropagation();
  // A second finger changes nothing.
  if (pad.id !== null) return;
  var t = e.changedTouches[0];
  pad.id = t.identifier;
  pad.lastX = t.clientX;
  pad.lastY = t.clientY;
  pad.startMs = performance.now();
  pad.travel = 0;
  // The arrow may have been moved by the mouse or the keys meanwhile.
  if (Math.floor(pad.x) !== pointer.x || Math.floor(pad.y) !== pointer.y) {
    pad.x = pointer.x + 0.5;
    pad.y = pointer.y + 0.5;
  }
  if (pad.pending) {
    clearTimeout(pad.pending);
    pad.pending = null;
    pad.holding = true;
    setButton(1, true);
  }
}
function padMove(e) {
  e.preventDefault();
  e.stopPropagation();
  var t = padTouch(e);
  if (!t || !layout) return;
  var dx = t.clientX - pad.lastX, dy = t.clientY - pad.lastY;
  pad.lastX = t.clientX;
  pad.lastY = t.clientY;
  pad.travel += Math.abs(dx) + Math.abs(dy);
  // Frame pixels for each CSS pixel the finger moves.
  pad.x = Math.min(639.999, Math.max(0, pad.x + dx * 640 * layout.ratio / layout.pictureWidth));
  pad.y = Math.min(479.999, Math.max(0, pad.y + dy * 480 * layout.ratio / layout.pictureHeight));
  if (Math.floor(pad.x) === pointer.x && Math.floor(pad.y) === pointer.y) return;
  pointer.x = Math.floor(pad.x);
  pointer.y = Math.floor(pad.y);
  queue(false);
}
function padEnd(e) {
  e.preventDefault();
  e.stopPropagation();
  if (!padTouch(e)) return;
  pad.id = null;
  var tap = e.type === 'touchend' && performance.now() - pad.startMs < kTapMs && pad.travel < kTapSlop;
  if (pad.holding) {
    pad.holding = false;
    setButton(1, false);
    // Two quick taps are two clicks.
    if (tap) padClick();
  } else if (tap) {
    pad.pending = setTimeout(function () { pad.pending = null; padClick(); }, kTapMs);
  }
}
[['touchstart', padStart], ['touchmove', padMove], ['touchend', padEnd], ['touchcancel', padEnd]].forEach(function (h) {
  stage.addEventListener(h[0], function (e) { if (padOn) h[1](e); }, { capture: true, passive: false });
});
function showPad() {
  padButton.hidden = !(anyTouch || padOn);
  padButton.setAttribute('aria-pressed', String(padOn));
}
showPad();
button('touchpad', function () {
  padOn = !padOn;
  keep('touch', padOn ? 'pad' : 'direct');
  dropParam('touch');
  showPad();
});
mk3.touchMode = function () { return padOn ? 'pad' : 'direct'; };
