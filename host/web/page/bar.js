// The bar: its buttons and lists (full screen, the corner menu, the demo,
// speed and scale, fast-forward, screenshot and downloads) and how they
// change with the run, from its start to its end.
import { params, sharedFragment, kept, keep, dropParam, setStatus, mk3, button, save } from './page.js';
import { integer, setIntegerScale, isRuntimeReady, toggleFullscreen } from './screen.js';
import { readFile } from './storage.js';
import { takeScreenshot, smallerPng } from './record.js';
import { _, language, put, chooseLanguage } from './words.js';

// The bar's words in the page's language.
put('menu', { title: _('Controls'), label: _('Controls') });
put('bar', { label: _('Controls') });
put('screen', { label: _('The program\'s screen, 640 by 480 pixels in 16 colours: its boards, the face being made and the finale') });
put('fullscreen', { text: _('Fullscreen'), title: _('Alt+Enter or F11') });
put('speedword', { text: _('Speed') });
put('scaleword', { text: _('Scale') });
[['speed', 'original', _('original')], ['speed', 'unpaced', _('unpaced')], ['scale', 'fit', _('fit')],
 ['scale', 'integer', _('integer')]].forEach(function (o) {
  document.querySelector('#' + o[0] + ' option[value="' + o[1] + '"]').textContent = o[2];
});
put('touchpad', { text: _('Touchpad'), title: _('A drag moves the arrow, a tap clicks where it is') });
put('demo', { text: _('Play the demo'), title: _('Starts again with the demo playing') });
put('myself', { text: _('Play myself'), title: _('Starts again with you playing') });
put('again', { text: _('Play again') });
put('fastforward', { text: _('Fast-forward'), title: _('Hold it (or Alt+F12): the pauses go 8 times faster') });
put('record', { text: _('Record'), title: _('Records the picture as a WebM video or an animated GIF, saved when stopped') });
put('recordkind', { label: _('Record as'),
                    title: _('What Record makes: a WebM video (the browser\'s), or a GIF of the program\'s own frames') });
put('screenshot', { text: _('Screenshot') });
put('captions', { label: _('CC (captions)'), title: _('English captions of the program\'s Korean texts, under the picture') });
put('language', { label: _('Language'), title: _('The page\'s language (the page starts again in it)') });
put('download', { label: _('Download FACE.DAT'), title: _('Download FACE.DAT (written when the first board is done)') });
put('facepicture', { text: _('\u2193 Face'), label: _('Download the face picture'),
                     title: _('Download the finished face as a picture (kept when a session is played to its end)') });
put('share', { text: _('Share'), title: _('A link that plays this session again, anywhere') });
put('sharelink', { label: _('Link to this session') });
put('help', { label: _('Help'), title: _('Help') });
put('hintnew', { text: _('New here?') });
document.querySelector('#hint .keysonly').textContent = _('Press \u201c?\u201d');
document.querySelector('#hint .touchonly').textContent = _('Tap \u201c?\u201d');
// (Unless the page has said something else already.)
if (document.getElementById('status').textContent.indexOf('Loading') === 0) put('status', { text: _('Loading\u2026') });
// The page's description, which the web app's manifest shares.
document.querySelector('meta[name="description"]').content =
  _('Build a face from parts on five boards, then watch it revealed: a 1990s DOS program, its Korean boards as they were, in your browser.');
var languageSelect = document.getElementById('language');
languageSelect.value = language;
languageSelect.addEventListener('change', function () { chooseLanguage(languageSelect.value); });

// The address wins over what the page last kept (a choice in the bar).
var speed = params.has('speed') ? (params.get('speed') === 'original' ? 'original' : 'unpaced')
                                : kept('speed') === 'unpaced' ? 'unpaced' : 'original';

// At the end of the demo both "Play myself" and this are offered.
if (params.has('demo')) {
  var againButton = document.getElementById('again');
  againButton.textContent = _('Watch the demo again');
  againButton.title = _('Starts the demo again');
} else {
  document.getElementById('again').title = _('Starts again with you playing');
}

function downloadFace() {
  readFile('FACE.DAT').then(function (bytes) {
    if (bytes) save(bytes, 'FACE.DAT', 'application/octet-stream');
    else setStatus(_('No FACE.DAT yet: it is written when the first board is done.'));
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
  if (!/\/faces\/mk3-face-[^\/]*\.png$/.test(path)) return false;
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
