// The program's files in the browser: the data files' folder, and the
// files the program writes (FACE.DAT, the last session) kept in IndexedDB
// for the next visit, copied into the folder before the program starts.
import { mk3, setStatus, note } from './page.js';

// The program's folder holds the data files; the file it writes is kept
// in a folder of its own in IndexedDB and copied in before it starts.
export var kFolder = '/data';
var kSaved = '/save';

// FACE.DAT is kept in IndexedDB; without it (some private modes, some
// pages opened from disk) or with its quota refused, the run goes on and
// the download button still gives the file of this visit.
var storage = true;
// Whether what the page keeps is kept beyond this visit.
export function keeping() { return storage; }
function noStorage(why) {
  console.warn('mk3: FACE.DAT will not be kept: ' + why);
  storage = false;
  note('FACE.DAT will not be kept after this page closes (the browser gives the page no storage); ' +
       '"\u2193 FACE.DAT" downloads it.');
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
    setStatus('Loading\u2026 waiting for the saved files (is mk3 open in another tab?)');
  }, 5000);
  FS.syncfs(true, function (err) {
    clearTimeout(waitingNote);
    if (err) noStorage('the saved files cannot be read: ' + err);
    try {
      FS.readdir(kSaved).forEach(function (name) {
        if (name === '.' || name === '..') return;
        FS.writeFile(kFolder + '/' + name, FS.readFile(kSaved + '/' + name));
      });
    } catch (e) { console.warn('mk3: the saved files cannot be copied: ' + e); }
    loadedResolve();
    removeRunDependency('mk3-saved-files');
  });
}

// A file the program has written, kept: copied into the saved folder and
// that written to IndexedDB.
export function persist(path) {
  var name = path.substring(path.lastIndexOf('/') + 1);
  try {
    FS.writeFile(kSaved + '/' + name + '.tmp', FS.readFile(path));
    FS.rename(kSaved + '/' + name + '.tmp', kSaved + '/' + name);
  } catch (e) {
    console.warn('mk3: ' + name + ' cannot be kept: ' + e);
    return Promise.resolve();
  }
  return new Promise(function (resolve) {
    if (!storage) { resolve(); return; }
    FS.syncfs(false, function (err) {
      if (err) noStorage(name + ' cannot be kept: ' + err);
      resolve();
    });
  });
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
