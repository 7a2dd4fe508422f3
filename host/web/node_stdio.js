// The headless form under node: emscripten's host file system calls the
// standard streams terminals even when they go to a file or a pipe, so the
// program would colour its final text screen there. They are terminals
// only where node says so. (Plain ES5: emscripten's optimizer reads this.)
Module['onRuntimeInitialized'] = function () {
  var tty = require('tty');
  for (var fd = 0; fd < 3; ++fd) {
    if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
  }
};
