// The page's shared ground, which every other module builds on: the
// address's options, the choices the bar keeps for the next visit, the
// status line and its note, the test hook window.mk3, the bar's button
// helper, downloads, and the browser's compression streams read whole.

import { _, format } from './words.js';

export var params = new URLSearchParams(location.search);
// A share link (#s=...) carries a whole session; the page reads it before
// the program starts (share.js) into the script the program plays. What
// follows an "&" is another parameter, not part of the session (as
// --mouse reads a link).
export function sessionOf(fragment) { return fragment.substring(3).split('&')[0]; }
export var sharedFragment = /^#s=/.test(location.hash) && !params.has('demo') ? sessionOf(location.hash) : null;
// The demo and a shared session are someone else's play: what they write
// is this visit's alone, and they are never kept as the player's.
export var replaying = params.has('demo') || sharedFragment !== null;

// The choices in the bar kept for the next visit; a browser that keeps
// nothing (storage refused) just forgets them.
export function kept(name) {
  try { return localStorage.getItem('mk3.' + name); } catch (e) { return null; }
}
export function keep(name, value) {
  try { localStorage.setItem('mk3.' + name, value); } catch (e) {}
}
export function dropParam(name) {
  var next = new URLSearchParams(location.search);
  if (!next.has(name)) return;
  next.delete(name);
  var query = next.toString();
  history.replaceState(null, '', location.pathname + (query ? '?' + query : ''));
}

// The site's form fetches its files beside the page, which a page opened
// from disk may not; the one-file form is made for that.
var kFromDiskText = _('Opened from disk this page cannot load its files: open mk3.html (in the folder above) instead, or serve this folder.');
var siteFromDisk = location.protocol === 'file:' && /\/index\.html$/.test(location.pathname);

var statusLine = document.getElementById('status');
export function setStatus(text, failed) {
  if (siteFromDisk) { text = kFromDiskText; failed = true; }
  statusLine.textContent = text;
  statusLine.className = failed ? 'failed' : '';
  // A failure stays in sight: the bar opens where it hides behind its
  // corner button.
  if (failed) document.body.classList.add('open');
}
if (siteFromDisk) setStatus('');
// Said once, beside the status: what the page cannot do here.
var noteLine = document.getElementById('note');
export function note(text) {
  if (!noteLine.textContent) noteLine.textContent = text;
}

// The test hook and the page's own view of the run (the other modules add
// to it).
export var mk3 = window.mk3 = {
  layout: null,
  // What bringing frames to the canvas cost the page.
  drawMs: { count: 0, total: 0, most: 0 },
  ended: false, status: null, scene: '', error: '', firstFrameMs: null, dataFiles: null,
  startMs: {},
  // The program could not be loaded or started: said in the bar, for good.
  fail: function (why) {
    if (mk3.ended) return;
    mk3.ended = true;
    mk3.status = mk3.status === null ? 1 : mk3.status;
    mk3.error = why;
    console.warn('mk3: ' + why);
    setStatus(format(_('Failed: %s'), why), true);
  },
};

// The bar's buttons take no keyboard focus, so Space and Enter stay the
// pointer's button.
export function button(id, action) {
  var b = document.getElementById(id);
  b.addEventListener('mousedown', function (e) { e.preventDefault(); });
  b.addEventListener('click', function () { b.blur(); action(); });
}

// --- downloads ----------------------------------------------------------
export function save(bytes, name, type) {
  var a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type: type }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
}
// The moment `when` (milliseconds, else now) as YYYYMMDD-HHMMSS.
export function stamp(when) {
  var d = when === undefined ? new Date() : new Date(when), p = function (n) { return String(n).padStart(2, '0'); };
  return d.getFullYear() + p(d.getMonth() + 1) + p(d.getDate()) + '-' + p(d.getHours()) + p(d.getMinutes()) +
         p(d.getSeconds());
}

// The bytes through a compression stream, whole; past `cap` bytes out (if
// given) it gives up.
export function streamBytes(bytes, transform, cap) {
  var reader = new Blob([bytes]).stream().pipeThrough(transform).getReader(), parts = [], total = 0;
  return (function more() {
    return reader.read().then(function (r) {
      if (r.done) {
        var out = new Uint8Array(total), at = 0;
        parts.forEach(function (p) { out.set(p, at); at += p.length; });
        return out;
      }
      total += r.value.length;
      if (cap && total > cap) {
        reader.cancel();
        throw new Error('the link\'s session is larger than ' + (cap >> 20) + ' MiB');
      }
      parts.push(r.value);
      return more();
    });
  })();
}
