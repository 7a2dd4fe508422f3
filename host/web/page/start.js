// The page's start: the program's Module (its arguments, what it calls on
// the page, its start and its end), put together from the other modules,
// and the loader that unpacks the program and starts it.
import { params, sharedFragment, replaying, setStatus, mk3 } from './page.js';
import { canvas, fit, runtimeIsReady, present, takePointer, sleep, rest, shortestSleepUs } from './screen.js';
import './touch.js';
import { listKeys } from './help.js';
import { gifDone, recordControls, recordEnded } from './record.js';
import { kFolder, mountSaved, loadSaved, persist } from './storage.js';
import { applySpeed, barControls, releaseFastForward, barEnded, fileWritten, faceWritten } from './bar.js';
import { readsWritten, sharedPreRun, sharedRuntimeReady, sharedExit } from './share.js';
import { twinProgram } from './twin.js';
import { caption } from './captions.js';
import { _, format, addWords } from './words.js';
import { noteWritten, historyEnded } from './history.js';

// --- the program --------------------------------------------------------
var lastError = '';
var traceLine = [];
// The pacing is always there, switched on or off by the speed list.
var args = ['--data', kFolder, '--speed', 'original'];
if (params.has('demo')) args.push('--demo');
if (params.has('trace')) args.push('--trace', '/dev/mk3trace');

function programPreRun() {
  mk3.startMs.preRun = performance.now();
  FS.mkdir(kFolder);
  // The data files, once unpacked (the loader below).
  addRunDependency('mk3-data-files');
  Promise.resolve(mk3.dataFiles).then(function (files) {
    (files || []).forEach(function (f) { FS.writeFile(kFolder + '/' + f[0], f[1]); });
    mk3.dataFiles = null;
    removeRunDependency('mk3-data-files');
  }, function () {});
  mountSaved();
  // Each trace line to the console. The lines go out while the program
  // waits, not in the middle of its work (a console line costs time).
  var traceLines = [];
  function flushTrace() {
    traceLines.splice(0).forEach(function (line) { console.log('mk3 trace: ' + line); });
  }
  FS.createDevice('/dev', 'mk3trace', null, function (byte) {
    if (byte === 10) {
      if (traceLines.push(String.fromCharCode.apply(null, traceLine)) === 1) setTimeout(flushTrace, 0);
      traceLine = [];
    } else if (byte !== null) {
      traceLine.push(byte);
    }
  });
  loadSaved();
}
// A shared session is read, and timed by the twin, before the rest.
var preRun = [programPreRun];
if (sharedFragment !== null) preRun.unshift(sharedPreRun);

// The end: a recording is saved with the last picture in it, and the
// page offers the run again.
function runEnded() {
  releaseFastForward();
  recordEnded();
  barEnded();
}

window.Module = {
  arguments: args,
  canvas: canvas,
  print: function (text) { console.log(text); },
  printErr: function (text) {
    console.warn(text);
    if (text.indexOf('mk3: ') === 0) lastError = text.substring(5);
  },
  preRun: preRun,
  onRuntimeInitialized: function () {
    mk3.startMs.runtime = performance.now();
    quietExit();
    setStatus(_('Running'));
    runtimeIsReady();
    applySpeed();
    // What shows once the runtime is there: the controls it can act on.
    listKeys();
    barControls();
    recordControls();
    // The room kept for those controls is theirs now (shell.html's style).
    document.body.classList.add('started');
    fit();
    if (sharedFragment !== null) sharedRuntimeReady();
  },
  onExit: function (status) {
    mk3.ended = true;
    mk3.status = status;
    if (status === 0) setStatus(_('The end.'));
    else setStatus(lastError ? format(_('Stopped, exit status %d: %s'), status, lastError)
                             : format(_('Stopped, exit status %d'), status), true);
    runEnded();
    historyEnded(status);
    if (sharedFragment !== null) sharedExit();
  },
  onAbort: function (what) {
    mk3.ended = true;
    mk3.status = mk3.status === null ? 1 : mk3.status;
    mk3.error = String(what);
    setStatus(format(_('Failed: %s'), lastError || what), true);
    runEnded();
  },
};
// What the program's backend calls (host/web/web_backend.cpp).
Module.mk3page = {
  finalPng: null,
  // Counted so that the program does not make up, on the page's return,
  // the pauses it spent hidden.
  hidings: 0,
  present: present,
  scene: function (name) { mk3.scene = name; },
  caption: caption,
  // The host's texts in the page's language (host/locale's Translate).
  translate: _,
  shortestSleepUs: shortestSleepUs,
  sleep: sleep,
  rest: rest,
  takePointer: takePointer,
  // A file the program has written: the session's reads go to the twin,
  // the finished face to its button, the rest is kept, but for the demo or
  // a shared session: what they write is this visit's, and the player's
  // own files stay as they were.
  persist: function (path) {
    noteWritten(path);
    if (readsWritten(path) || faceWritten(path)) return Promise.resolve();
    fileWritten(path);
    return replaying ? Promise.resolve() : persist(path);
  },
  gif: gifDone,
};
// The program's end leaves it as an ExitStatus thrown through the
// program (onExit has told the page already). After a wait of the page's
// own it comes out of the promise that resumed the program, which nothing
// awaits: taken there, so that no browser reports it (Firefox does even
// when the rejection's event is cancelled).
function quietExit() {
  var handleSleep = Asyncify.handleSleep;
  Asyncify.handleAsync = function (startAsync) {
    return handleSleep(function (wakeUp) {
      startAsync().then(wakeUp).catch(function (e) {
        if (!(e instanceof ExitStatus)) throw e;
      });
    });
  };
}
window.addEventListener('error', function (e) {
  if (!mk3.ended) setStatus(format(_('Failed: %s'), e.message), true);
});
// The served site works offline and installs as an app; a page opened
// from disk cannot have a service worker.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('mk3: no offline copy: ' + e); });
}
document.addEventListener('visibilitychange', function () {
  if (document.hidden) Module.mk3page.hidings++;
});

fit();

// The site's package is asked for once the page has shown itself, so that
// its first paint waits for nothing: on a slow network the download's
// seconds come after it. A hidden page paints nothing, and waits no more;
// nor does anyone wait past a second.
function afterFirstPaint() {
  return new Promise(function (resolve) {
    if (document.hidden) { resolve(); return; }
    document.addEventListener('visibilitychange', resolve, { once: true });
    setTimeout(resolve, 1000);
    // The first paint's entry comes once that paint is on the screen.
    new PerformanceObserver(function (list, observer) {
      if (!list.getEntriesByName('first-contentful-paint').length) return;
      observer.disconnect();
      setTimeout(resolve, 0);
    }).observe({ type: 'paint', buffered: true });
  });
}

// The program comes gzipped (pack_page.mjs): inside this page, or beside it
// as index.bin on a web site. The browser unpacks it; the wasm is compiled
// and the program's script starts, and the data files go into the
// program's folder before the program does. mk3.startMs says when each
// step ended.
(async function () {
  var page = window.mk3;
  var mark = function (name) { page.startMs[name] = performance.now(); };
  mark('loader');
  page.build = MK3_BUILD;
  try {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function')
      throw new Error('this browser does not run WebAssembly (it may be turned off)');
    if (typeof DecompressionStream !== 'function')
      throw new Error('this browser cannot unpack the program (it has no DecompressionStream)');
    var inline = document.getElementById('mk3-payload');
    var packed;
    if (inline) {
      // The browser's own decoder where it has one: a slow phone spends
      // several times longer on the loop.
      if (typeof Uint8Array.fromBase64 === 'function') {
        packed = Uint8Array.fromBase64(inline.textContent);
      } else {
        var text = atob(inline.textContent);
        packed = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
      }
      mark('decoded');
    } else {
      await afterFirstPaint();
      // Past the browser's HTTP cache, which may still hold the build before.
      var response = await fetch('index.bin', { cache: 'no-cache' });
      if (!response.ok) throw new Error('index.bin cannot be loaded (' + response.status + ')');
      packed = await response.arrayBuffer();
    }
    // The stream is read as it is unpacked: the program's script and wasm
    // come first, and the program's runtime gets ready (and the saved files
    // come from IndexedDB) while the data files behind them are unpacked.
    var reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
    var held = [], heldBytes = 0;
    var take = async function (n) {
      while (heldBytes < n) {
        var piece = await reader.read();
        if (piece.done) throw new Error('the program\'s package is cut short');
        held.push(piece.value);
        heldBytes += piece.value.length;
      }
      var out = new Uint8Array(n);
      for (var at = 0; at < n;) {
        var k = Math.min(held[0].length, n - at);
        out.set(held[0].subarray(0, k), at);
        at += k;
        if (k === held[0].length) held.shift();
        else held[0] = held[0].subarray(k);
      }
      heldBytes -= n;
      return out;
    };
    var length = await take(4);
    var header = JSON.parse(new TextDecoder().decode(await take(length[0] | length[1] << 8 | length[2] << 16 | length[3] << 24)));
    // The page and its package are of one build (pack_page.mjs names it),
    // never a new page with an old package or the other way round.
    if (header.build !== page.build) throw new Error(_('the site was updated while it loaded: reload the page'));
    addWords(header.words);
    var js = await take(header.js);
    var wasm = await take(header.wasm);
    mark('unpacked');
    page.dataFiles = (async function () {
      var files = [];
      for (var i = 0; i < header.files.length; ++i) files.push([header.files[i][0], await take(header.files[i][1])]);
      mark('data');
      return files;
    })();
    page.dataFiles.catch(function (e) { page.fail(e.message); });
    var compiled;
    try {
      compiled = await WebAssembly.compile(wasm);
    } catch (e) {
      throw new Error('this browser cannot compile the program\'s WebAssembly: ' + e.message);
    }
    mark('compiled');
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(compiled, imports).then(function (instance) { receive(instance, compiled); },
        function (e) { page.fail('the program cannot be started: ' + e.message); });
      return {};
    };
    var script = document.createElement('script');
    script.textContent = new TextDecoder().decode(js);
    // The twin (twin.js) starts the same program in a worker of its own.
    twinProgram(script.textContent, compiled, page.dataFiles);
    document.body.appendChild(script);
    mark('script');
  } catch (e) {
    page.fail(e.message);
  }
})();
