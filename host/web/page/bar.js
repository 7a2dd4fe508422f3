// The bar: its buttons and lists (full screen, the corner menu, the demo,
// speed and scale, fast-forward, screenshot and downloads) and how they
// change with the run, from its start to its end.
import { params, sharedFragment, kept, keep, dropParam, setStatus, mk3, button, save } from './page.js';
import { integer, setIntegerScale, isRuntimeReady, toggleFullscreen } from './screen.js';
import { readFile } from './storage.js';
import { takeScreenshot, smallerPng } from './record.js';

// The address wins over what the page last kept (a choice in the bar).
var speed = params.has('speed') ? (params.get('speed') === 'original' ? 'original' : 'unpaced')
                                : kept('speed') === 'unpaced' ? 'unpaced' : 'original';

// At the end of the demo both "Play myself" and this are offered.
if (params.has('demo')) {
  var againButton = document.getElementById('again');
  againButton.textContent = 'Watch the demo again';
  againButton.title = 'Starts the demo again';
} else {
  document.getElementById('again').title = 'Starts again with you playing';
}

function downloadFace() {
  readFile('FACE.DAT').then(function (bytes) {
    if (bytes) save(bytes, 'FACE.DAT', 'application/octet-stream');
    else setStatus('No FACE.DAT yet: it is written when the first board is done.');
  });
}
function reloadWith(changes) {
  var next = new URLSearchParams(location.search);
  for (var k in changes) { if (changes[k] === null) next.delete(k); else next.set(k, changes[k]); }
  location.search = next.toString();
}
button('fullscreen', toggleFullscreen);
var menuButton = document.getElementById('menu');
button('menu', function () {
  menuButton.setAttribute('aria-expanded', String(document.body.classList.toggle('open')));
});
button('demo', function () { reloadWith({ demo: '' }); });
button('myself', function () { reloadWith({ demo: null }); });
button('again', function () { location.reload(); });
button('screenshot', takeScreenshot);
button('download', downloadFace);
var speedSelect = document.getElementById('speed');
speedSelect.value = speed;
// The speed changes the running program at once; it and the scale are
// kept for the next visit, and leave the address, which would win.
speedSelect.addEventListener('change', function () {
  speed = speedSelect.value;
  keep('speed', speed);
  dropParam('speed');
  applySpeed();
  speedSelect.blur();
});
var scaleSelect = document.getElementById('scale');
scaleSelect.value = integer ? 'integer' : 'fit';
scaleSelect.addEventListener('change', function () {
  keep('scale', scaleSelect.value);
  dropParam('scale');
  setIntegerScale(scaleSelect.value === 'integer');
  scaleSelect.blur();
});
export function applySpeed() {
  if (isRuntimeReady() && typeof Module._mk3_set_speed === 'function') Module._mk3_set_speed(speed === 'original' ? 1 : 0);
}
mk3.speed = function () { return speed; };

// Play the demo, or play myself: the one not playing now (a shared
// session is not the demo).
var demoPlaying = params.has('demo');
document.getElementById('demo').hidden = demoPlaying || sharedFragment !== null;
document.getElementById('myself').hidden = !demoPlaying && sharedFragment === null;

// Full screen as the user left it: a page may only enter it in answer to
// a press, so the first press or key on the page does.
var wantFullscreen = kept('fullscreen') === '1';
document.addEventListener('fullscreenchange', function () {
  wantFullscreen = false;
  keep('fullscreen', document.fullscreenElement ? '1' : '0');
});
function fullscreenAgain(e) {
  // The fullscreen button makes its own choice.
  if (e.target.id === 'fullscreen') wantFullscreen = false;
  if (!wantFullscreen || document.fullscreenElement) return;
  wantFullscreen = false;
  document.documentElement.requestFullscreen().catch(function () {});
}
document.addEventListener('mousedown', fullscreenAgain, true);
document.addEventListener('touchend', fullscreenAgain, true);
document.addEventListener('keydown', function (e) {
  if (e.key !== 'F11' && !(e.altKey && e.key === 'Enter')) fullscreenAgain(e);
}, true);

// Fast-forward while the button or Alt+F12 is held: the program's pauses
// and paced drawing go faster (the backend's, where it has one).
var fastButton = document.getElementById('fastforward');
var fastBy = { key: false, button: false };
function fastForward(by, held) {
  fastBy[by] = held;
  if (typeof Module._mk3_fast_forward === 'function' && !mk3.ended)
    Module._mk3_fast_forward(fastBy.key || fastBy.button ? 1 : 0);
}
document.addEventListener('keydown', function (e) {
  if (e.key !== 'F12' || !e.altKey) return;
  e.preventDefault();
  if (!e.repeat) fastForward('key', true);
}, true);
document.addEventListener('keyup', function (e) {
  if (e.key === 'F12' || (e.key === 'Alt' && fastBy.key)) fastForward('key', false);
}, true);
window.addEventListener('blur', function () { fastForward('key', false); fastForward('button', false); });
fastButton.addEventListener('pointerdown', function (e) {
  e.preventDefault();
  fastButton.setPointerCapture(e.pointerId);
  fastForward('button', true);
});
['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (name) {
  fastButton.addEventListener(name, function () { fastForward('button', false); });
});
fastButton.addEventListener('contextmenu', function (e) { e.preventDefault(); });

// The download button is there once there is a FACE.DAT: one kept from
// an earlier visit, or the one the program has just written.
var downloadButton = document.getElementById('download');
readFile('FACE.DAT').then(function (bytes) { if (bytes) downloadButton.disabled = false; });
// A file the program has written: FACE.DAT makes its button.
export function fileWritten(path) {
  if (/\/FACE\.DAT$/.test(path)) downloadButton.disabled = false;
}

// The finished face, written at the end of a session played to its end:
// packed as the screenshot is, then offered for download (and kept with
// the player's session, history.js). True when the file is that face.
var faceButton = document.getElementById('facepicture'), facePath = null, facePacked = null;
export function faceWritten(path) {
  if (!/\/faces\/mk3-face-[^/]*\.png$/.test(path)) return false;
  facePath = path;
  facePacked = smallerPng(FS.readFile(path)).then(function (png) {
    try { FS.writeFile(path, png); } catch (e) {}
    faceButton.disabled = false;
    return png;
  });
  return true;
}
// The run's face picture once packed, or null when it left none.
export function facePng() { return facePacked; }
button('facepicture', function () {
  if (facePath) save(FS.readFile(facePath), facePath.substring(facePath.lastIndexOf('/') + 1), 'image/png');
});
mk3.facePicture = function () { return facePath ? FS.readFile(facePath) : null; };

// Once the runtime is there: fast-forward, where the program has it.
export function barControls() {
  fastButton.hidden = typeof Module._mk3_fast_forward !== 'function';
}
// The end: the key's fast-forward let go first (the program is told while
// it can be), then the run offered again.
export function releaseFastForward() {
  fastForward('key', false);
}
export function barEnded() {
  fastButton.hidden = true;
  document.getElementById('again').hidden = false;
  readFile('FACE.DAT').then(function (bytes) { if (bytes) downloadButton.disabled = false; });
}
