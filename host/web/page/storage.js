// The program's files in the browser: the data files' folder, and the
// files the program writes (FACE.DAT, the last session) kept in IndexedDB
// for the next visit, copied into the folder before the program starts.
import { mk3, setStatus, note } from './page.js';
import { _ } from './words.js';

// The program's folder holds the data files; the file it writes is kept
// in a folder of its own in IndexedDB and copied in before it starts.
export var kFolder = '/data';
var kSaved = '/save';

// FACE.DAT is kept in IndexedDB; without it (some private modes, some
// pages opened from disk), with its quota refused or full, or when it does
// not answer, the run goes on and the download button still gives the file
// of this visit. The note is given once, and nothing more is synced.
var storage = true;
// Whether what the page keeps is kept beyond this visit.
export function keeping() { return storage; }
function noStorage(why) {
  console.warn('mk3: FACE.DAT will not be kept: ' + why);
  if (!storage) return;
  storage = false;
  note(_('FACE.DAT will not be kept after this page closes (the browser gives the page no storage); "\u2193 FACE.DAT" downloads it.'));
}
// How long the page waits on the browser's storage: a full quota can leave
// a sync that never calls back. The load waits longer, as another tab of
// the page may hold the database a while.
var kLoadLimitMs = 15000, kSyncLimitMs = 10000;
function syncWithin(populate, ms) {
  return new Promise(function (resolve) {
    var timer = setTimeout(function () { resolve('no answer within ' + ms / 1000 + ' s'); }, ms);
    try {
      FS.syncfs(populate, function (err) {
        clearTimeout(timer);
        resolve(err || null);
      });
    } catch (e) {
      clearTimeout(timer);
      resolve(e);
    }
  });
}

var loadedResolve;
mk3.loaded = new Promise(function (resolve) { loadedResolve = resolve; });
// A file of the program's folder, or null; waits for the saved files.
export function readFile(name) {
  return mk3.loaded.then(function () {
    try { return FS.readFile(kFolder + '/' + name); } catch (e) { return null; }
  });
}
mk3.readFile = readFile;

// Before the program starts: the saved folder mounted on IndexedDB, the
// program's start held until its files are read and copied in.
export function mountSaved() {
  FS.mkdir(kSaved);
  try {
    if (!window.indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, kSaved);
  } catch (e) {
    noStorage(e.message || String(e));
  }
}
export function loadSaved() {
  if (!storage) {
    loadedResolve();
    return;
  }
  addRunDependency('mk3-saved-files');
  // The saved files' database can be held by another visit of the page
  // that has not let it go (a tab left mid-start): the start then waits
  // for it, and says so rather than look stuck.
  var waitingNote = setTimeout(function () {
    setStatus(_('Loading\u2026 waiting for the saved files (is mk3 open in another tab?)'));
  }, 5000);
  syncWithin(true, kLoadLimitMs).then(function (err) {
    clearTimeout(waitingNote);
    // The saved files unread, the folder is left unsynced: a sync of it
    // would drop them from the database.
    if (err) noStorage('the saved files cannot be read: ' + err);
    else {
      try {
        FS.readdir(kSaved).forEach(function (name) {
          if (name === '.' || name === '..') return;
          FS.writeFile(kFolder + '/' + name, FS.readFile(kSaved + '/' + name));
        });
      } catch (e) { console.warn('mk3: the saved files cannot be copied: ' + e); }
    }
    loadedResolve();
    removeRunDependency('mk3-saved-files');
  });
}

// A file the program has written, kept: copied into the saved folder and
// that written to IndexedDB, one sync after another. The program does not
// wait for the browser's storage: the file is in its folder already.
var syncs = Promise.resolve();
export function persist(path) {
  var name = path.substring(path.lastIndexOf('/') + 1);
  try {
    FS.writeFile(kSaved + '/' + name + '.tmp', FS.readFile(path));
    FS.rename(kSaved + '/' + name + '.tmp', kSaved + '/' + name);
  } catch (e) {
    console.warn('mk3: ' + name + ' cannot be kept: ' + e);
    return Promise.resolve();
  }
  syncs = syncs.then(function () {
    if (!storage) return;
    return syncWithin(false, kSyncLimitMs).then(function (err) {
      if (err) noStorage(name + ' cannot be kept: ' + err);
    });
  });
  mk3.synced = syncs;
  return Promise.resolve();
}

// A page left (or kept in the back-forward cache) lets go of the saved
// files' database, so that the next visit opens it at once; the writes
// already begun still finish, and a page shown again opens it anew.
window.addEventListener('pagehide', function () {
  try {
    if (typeof IDBFS !== 'object') return;
    Object.keys(IDBFS.dbs).forEach(function (name) {
      IDBFS.dbs[name].close();
      delete IDBFS.dbs[name];
    });
  } catch (e) {}
});
