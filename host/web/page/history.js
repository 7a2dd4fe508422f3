// The player's sessions: every finished session played here by the
// player (board 1 done; not the demo, a link or a file, which are someone
// else's play) is kept with its date and its face picture in a database
// of the page's own, the newest kSessionsKept of them. The bar's
// "Sessions" lists them to play again, share, download or delete, and
// opens a session file or a pasted link. At the end the bar says what
// the run saved, and where.
import { replaying, mk3, button, save, stamp, sessionOf } from './page.js';
import { keeping } from './storage.js';
import { facePng } from './bar.js';
import { kShareTexts, kShareCap, readLink, makeFragment, playFragment, showLink } from './links.js';
import { _, format, put } from './words.js';

// What the page says of its sessions, in one place.
var kTexts = {
  none: _('No session kept yet: a session you play here is kept once its first board is done.'),
  noStorage: _('This browser gives the page no storage: your sessions are not kept.'),
  play: _('Play'), share: _('Share'), download: _('Download'), remove: _('Delete'),
  playTitle: _('Plays this session again'), shareTitle: _('A link that plays this session, anywhere'),
  downloadTitle: _('Saves this session as a pointer script (mk3 --mouse FILE plays it)'),
  removeTitle: _('Forgets this session'),
  faceOf: function (date) { return format(_('The face of the session of %s'), date); },
  noFace: _('no face picture'),
  playingFile: function (name) { return format(_('Playing the session file %s, not yours: \u201cPlay myself\u201d plays your own'), name); },
  playingKept: function (date) { return format(_('Playing again your session of %s: \u201cPlay myself\u201d plays anew'), date); },
  notALink: _('That is no session link: a link has #s= in it.'),
  cannotRead: function (why) { return format(_('The file cannot be read: %s'), why); },
  tooLarge: function (cap) { return format(_('The file is larger than a session may be (%d MiB).'), cap >> 20); },
  linkCopied: _('Its link (copied):'),
  notKept: function (why) { return format(_('The session cannot be kept: %s'), why); },
  // The end: what the run saved.
  kept: function (what) { return format(_('Kept in this browser: %s.'), what); },
  keeping: _('keeping the session\u2026'),
  faceDat: _('FACE.DAT'),
  session: _('the session and its face (\u201cSessions\u201d)'),
  visit: function (what) { return format(_('For this visit only (\u2193 to download): %s; yours are as they were.'), what); },
  facePicture: _('the face picture'),
  nothingKept: _('Nothing is kept (the browser gives the page no storage): \u2193 FACE.DAT and \u2193 Face download them.'),
};
var kSessionsKept = 100;
var kDbName = 'mk3-sessions', kStore = 'sessions';

// --- the kept sessions: { id, date (ms), script, face (PNG bytes or null) }
var dbOpened = null;
function db() {
  if (!dbOpened) {
    dbOpened = new Promise(function (resolve) {
      try {
        var open = indexedDB.open(kDbName, 1);
        open.onupgradeneeded = function () { open.result.createObjectStore(kStore, { keyPath: 'id', autoIncrement: true }); };
        open.onsuccess = function () { resolve(open.result); };
        open.onerror = open.onblocked = function () { resolve(null); };
      } catch (e) { resolve(null); }
    });
  }
  return dbOpened;
}
// `work` on the store in one transaction; its answer once that is done
// (null without a database).
function transact(mode, work) {
  return db().then(function (d) {
    if (!d) return null;
    return new Promise(function (resolve, reject) {
      var t = d.transaction(kStore, mode), answer = {};
      work(t.objectStore(kStore), answer);
      t.oncomplete = function () { resolve(answer.value); };
      t.onerror = t.onabort = function () { reject(t.error || new Error('the browser refused')); };
    });
  });
}
function listSessions() {
  return transact('readonly', function (store, answer) {
    store.getAll().onsuccess = function (e) { answer.value = e.target.result; };
  });
}
// Adds one; past kSessionsKept the oldest go.
function addSession(record) {
  return transact('readwrite', function (store) {
    store.add(record);
    store.count().onsuccess = function (e) {
      var extra = e.target.result - kSessionsKept;
      if (extra <= 0) return;
      store.openCursor().onsuccess = function (c) {
        var cursor = c.target.result;
        if (!cursor || extra-- <= 0) return;
        cursor.delete();
        cursor.continue();
      };
    };
  }).then(function (done) {
    if (done === null) throw new Error('the browser gives the page no storage');
  });
}
function deleteSession(id) {
  return transact('readwrite', function (store) { store.delete(id); });
}
// The test hook: the kept sessions, oldest first.
mk3.keptSessions = function () { return listSessions().then(function (list) { return list || []; }); };

// --- this run --------------------------------------------------------------
var faceDatWritten = false, endedAt = null, endStatus = null;
var sessionState = '';  // '', 'keeping', 'kept' or why not
// A file the program has written this run.
export function noteWritten(path) {
  if (/\/FACE\.DAT$/.test(path)) faceDatWritten = true;
}
// Board 1 done: from then on a session is a finished one.
export function boardOneDone() { return faceDatWritten; }
// The player's finished session, as the twin timed it (share.js): kept
// with its face picture, if the run left one.
export function keepInHistory(script) {
  sessionState = 'keeping';
  sayEnd();
  Promise.resolve(facePng()).then(function (face) {
    return addSession({ date: endedAt || Date.now(), script: script, face: face || null });
  }).then(function () {
    sessionState = 'kept';
    mk3.sessionsKept++;
    showList();
  }, function (e) {
    sessionState = kTexts.notKept(e.message || String(e));
    console.warn('mk3: ' + sessionState);
  }).then(sayEnd);
}
mk3.sessionsKept = 0;
// The run's end (status 0 for a normal end): the bar says what it saved.
export function historyEnded(status) {
  endedAt = Date.now();
  endStatus = status;
  sayEnd();
}
var savedLine = document.getElementById('saved');
function sayEnd() {
  if (endStatus !== 0) return;
  var parts = [];
  if (replaying) {
    if (faceDatWritten) parts.push(kTexts.faceDat);
    if (facePng()) parts.push(kTexts.facePicture);
    savedLine.textContent = parts.length ? kTexts.visit(parts.join(' and ')) : '';
    return;
  }
  if (!keeping()) {
    savedLine.textContent = faceDatWritten ? kTexts.nothingKept : '';
    return;
  }
  if (faceDatWritten) parts.push(kTexts.faceDat);
  if (sessionState === 'kept') parts.push(kTexts.session);
  else if (sessionState === 'keeping') parts.push(kTexts.keeping);
  savedLine.textContent = parts.length ? kTexts.kept(parts.join(', ')) : '';
  if (sessionState && sessionState !== 'kept' && sessionState !== 'keeping') savedLine.textContent += ' ' + sessionState;
}

// --- the panel ---------------------------------------------------------------
var panel = document.getElementById('sessionspanel'), panelButton = document.getElementById('sessions');
var list = document.getElementById('sessionlist'), said = document.getElementById('sessionsaid');
var linkField = document.getElementById('pastelink'), shownLink = document.getElementById('sessionlink');
var linkLine = document.getElementById('sessionlinkline'), listHead = document.getElementById('sessionshead');
var fileInput = document.getElementById('sessionfile');
put('sessions', { label: _('Sessions'),
                  title: _('Sessions: yours kept here, to play again, share, download or delete; open a session file or a link') });
put('sessionsclose', { text: _('Close') });
put('sessionstitle', { text: _('Sessions') });
put('sessionsplay', { text: _('Play a session:') });
put('openfile', { text: _('Open a session file\u2026') });
put('sessionfile', { label: _('A session file') });
put('sessionsor', { text: _('or a link:') });
put('playlink', { text: kTexts.play });
put('sessionlinkis', { text: kTexts.linkCopied });
put('sessionshead', { text: _('Your sessions here') });
var thumbnails = [];
function dateText(ms) {
  return new Date(ms).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}
function say(text) { said.textContent = text; }
function rowButton(row, text, title, action) {
  var b = row.appendChild(document.createElement('button'));
  b.type = 'button';
  b.textContent = text;
  b.title = title;
  b.addEventListener('mousedown', function (e) { e.preventDefault(); });
  b.addEventListener('click', action);
}
function showList() {
  if (panel.hidden) return Promise.resolve();
  return listSessions().then(function (sessions) {
    thumbnails.forEach(URL.revokeObjectURL);
    thumbnails = [];
    list.textContent = '';
    listHead.hidden = !sessions || !sessions.length;
    if (sessions === null) { say(kTexts.noStorage); return; }
    if (!sessions.length) say(kTexts.none);
    sessions.slice().reverse().forEach(function (s) {
      var row = list.appendChild(document.createElement('li')), date = dateText(s.date);
      if (s.face) {
        var img = row.appendChild(document.createElement('img'));
        img.src = URL.createObjectURL(new Blob([s.face], { type: 'image/png' }));
        thumbnails.push(img.src);
        img.alt = kTexts.faceOf(date);
      } else {
        row.appendChild(document.createElement('span')).textContent = kTexts.noFace;
        row.lastChild.className = 'noface';
      }
      var time = row.appendChild(document.createElement('time'));
      time.dateTime = new Date(s.date).toISOString();
      time.textContent = date;
      rowButton(row, kTexts.play, kTexts.playTitle, function () {
        makeFragment(s.script).then(function (fragment) { playFragment(fragment, kTexts.playingKept(date)); });
      });
      rowButton(row, kTexts.share, kTexts.shareTitle, function () {
        showLink(s.script).then(function (link) {
          shownLink.value = link;
          linkLine.hidden = false;
          shownLink.select();
        });
      });
      rowButton(row, kTexts.download, kTexts.downloadTitle, function () {
        save(s.script, 'mk3-session-' + stamp(s.date) + '.txt', 'text/plain');
      });
      rowButton(row, kTexts.remove, kTexts.removeTitle, function () {
        deleteSession(s.id).then(showList, function (e) { say(kTexts.notKept(e.message)); });
      });
    });
  }, function (e) { say(kTexts.notKept(e.message || String(e))); });
}
function showPanel(open) {
  panel.hidden = !open;
  panelButton.setAttribute('aria-expanded', String(open));
  if (!open) return;
  // One panel at a time: the help closes.
  if (!document.getElementById('helppanel').hidden) document.getElementById('helpclose').click();
  say('');
  linkLine.hidden = true;
  showList();
}
button('sessions', function () { showPanel(panel.hidden); });
button('sessionsclose', function () { showPanel(false); });
document.addEventListener('keydown', function (e) {
  if (e.key === 'Escape' && !panel.hidden) showPanel(false);
});

// A link pasted: the session from "#s=" (or a bare "s=...") played, once
// the page has read it whole; read as the page's own address is.
function openLink(text) {
  text = text.trim();
  var at = text.indexOf('#s=');
  var fragment = at >= 0 ? text.substring(at) : /^s=/.test(text) ? '#' + text : null;
  if (!fragment) { say(kTexts.notALink); return Promise.resolve(); }
  var session = sessionOf(fragment);
  return readLink(session).then(function () { playFragment('#s=' + session, null); },
                                function (e) { say(kShareTexts.nothing(e.message)); });
}
// A session file (a pointer script, or a file holding a link) played as a
// link is.
function openFile(file) {
  if (file.size > kShareCap) { say(kTexts.tooLarge(kShareCap)); return Promise.resolve(); }
  return file.text().then(function (text) {
    if (/^\s*\S*#s=[A-Za-z0-9_-]+(&\S*)?\s*$/.test(text)) return openLink(text);
    return makeFragment(text).then(function (fragment) { playFragment(fragment, kTexts.playingFile(file.name)); });
  }, function (e) { say(kTexts.cannotRead(e.message || String(e))); });
}
button('playlink', function () { openLink(linkField.value); });
button('openfile', function () { fileInput.click(); });
fileInput.addEventListener('change', function () {
  if (fileInput.files.length) openFile(fileInput.files[0]);
  fileInput.value = '';
});
// The field's keys are its own: the pointer's keys (the page's, on the
// document) do not see them; Enter plays the link.
['keydown', 'keyup'].forEach(function (name) {
  window.addEventListener(name, function (e) {
    if (e.target !== linkField && e.target !== shownLink) return;
    e.stopPropagation();
    if (name === 'keydown' && e.key === 'Escape') showPanel(false);
    if (name === 'keydown' && e.key === 'Enter' && e.target === linkField) openLink(linkField.value);
  }, true);
});
// A session file dropped on the page plays too.
document.addEventListener('dragover', function (e) {
  if (e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0) e.preventDefault();
});
document.addEventListener('drop', function (e) {
  if (!e.dataTransfer || !e.dataTransfer.files.length) return;
  e.preventDefault();
  showPanel(true);
  openFile(e.dataTransfer.files[0]);
});
