// Packs the page: the program's script, its wasm and the data files in one
// gzip stream, which the page unpacks with the browser's own
// DecompressionStream before the program starts (page/start.js's loader);
// and the page's own script, the ES modules of page/ from page/start.js on,
// bundled and minified by esbuild into one script inside the page.
//
//   node pack_page.mjs --shell shell.html --script page/start.js [--esbuild ESBUILD]
//                      --js mk3.js --wasm mk3.wasm --data DIR
//                      --name NAME --motto MOTTO --title TITLE [--share-url URL]
//                      [--page mk3.html] [--site DIR --worker sw.js --icons DIR]
//
// --name, --motto and --title are the program's name, its motto and its
// whole title as the build sets them (cmake/title.cmake); they go in for
// the shell's <!--mk3-name-->, <!--mk3-motto--> and <!--mk3-title-->, and
// the title names the web app.
//
// --share-url is the published page's address (MK3_SHARE_URL), which the
// page's share links lead to; without it a served page links to itself
// and a page opened from disk gives the part of the link from #s=.
//
// --page writes the one file that works opened from disk, the stream in it
// as base64. --site writes the served form: index.html, the stream as
// index.bin, a web app manifest, the service worker (its cache named after
// this build, so that a new build replaces the cached one) and the icons
// mk3-192.png and mk3-512.png from --icons.
//
// The stream: a 4-byte little-endian length, that many bytes of JSON
// ({ js, wasm, files: [[name, size], ...] }), then the script, the wasm and
// each data file in that order.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['shell', 'script', 'js', 'wasm', 'data', 'name', 'motto', 'title']) {
  if (!args[need]) {
    console.error(`pack_page: --${need} is missing`);
    process.exit(2);
  }
}

const js = fs.readFileSync(args.js);
const wasm = fs.readFileSync(args.wasm);
// FACE.DAT is the user's, never part of the program.
const names = fs.readdirSync(args.data).filter((n) => n !== 'FACE.DAT' && !n.startsWith('.') &&
                                                      fs.statSync(path.join(args.data, n)).isFile()).sort();
const files = names.map((n) => fs.readFileSync(path.join(args.data, n)));
const header = Buffer.from(JSON.stringify({ js: js.length, wasm: wasm.length,
                                            files: names.map((n, i) => [n, files[i].length]) }));
const length = Buffer.alloc(4);
length.writeUInt32LE(header.length);
const stream = zlib.gzipSync(Buffer.concat([length, header, js, wasm, ...files]), { level: 9 });
const version = crypto.createHash('sha256').update(stream).digest('hex').substring(0, 16);

// The most text a share link may inflate to has one owner, the program's
// header; the page's script gets the number from it.
const shareLinkHeader = fs.readFileSync(new URL('../backends/share_link.h', import.meta.url), 'utf8');
const cap = /kShareLinkMaxText = (\d+)u << (\d+);/.exec(shareLinkHeader);
if (!cap) throw new Error('host/backends/share_link.h has no "kShareLinkMaxText = Nu << M;" to read the cap from');
const shareLinkMaxText = Number(cap[1]) * 2 ** Number(cap[2]);

// The published page's address: a web address, never a file on this disk.
const shareUrl = args['share-url'] || '';
if (shareUrl && !/^https?:\/\/[^\s#]+$/.test(shareUrl))
  throw new Error(`--share-url "${shareUrl}" is not an http(s) address without a fragment`);

// The page's script: one classic script, strict as its modules are.
const script = execFileSync(args.esbuild || 'esbuild',
  [args.script, '--bundle', '--minify', '--format=iife', '--target=es2020', '--banner:js="use strict";',
   `--define:MK3_SHARE_LINK_MAX_TEXT=${shareLinkMaxText}`, `--define:MK3_SHARE_URL=${JSON.stringify(shareUrl)}`,
   '--log-level=warning'],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
if (/<\/script/i.test(script)) throw new Error('the page\'s script has "</script" in it');

// Text for the page's markup.
function html(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
let shell = fs.readFileSync(args.shell, 'utf8');
for (const [mark, text] of [['<!--mk3-name-->', args.name], ['<!--mk3-motto-->', args.motto],
                            ['<!--mk3-title-->', args.title]]) {
  if (!shell.includes(mark)) throw new Error(`${args.shell} has no ${mark}`);
  shell = shell.replaceAll(mark, html(text));
}
function fill(head, payload) {
  for (const mark of ['<!--mk3-head-->', '<!--mk3-payload-->', '<!--mk3-script-->'])
    if (!shell.includes(mark)) throw new Error(`${args.shell} has no ${mark}`);
  // A function as the replacement, so that no "$" in the script is read as
  // a pattern.
  return shell.replace('<!--mk3-head-->', () => head).replace('<!--mk3-payload-->', () => payload)
    .replace('<!--mk3-script-->', () => `<script>${script}</script>`);
}
function write(file, bytes) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  // Through a temporary file, so that a failed pack leaves no half page.
  fs.writeFileSync(file + '.tmp', bytes);
  fs.renameSync(file + '.tmp', file);
}

if (args.page) {
  write(args.page, fill('', `<script type="application/octet-stream" id="mk3-payload">${stream.toString('base64')}</script>`));
}

if (args.site) {
  const site = args.site;
  // The folder holds this form alone: files an older build left there
  // would be served (and cached) with it.
  fs.rmSync(site, { recursive: true, force: true });
  const theme = '#000000';
  const head = [
    '<link rel="manifest" href="manifest.webmanifest">',
    `<meta name="theme-color" content="${theme}">`,
    '<link rel="icon" type="image/png" sizes="192x192" href="mk3-192.png">',
    '<link rel="apple-touch-icon" href="mk3-192.png">',
  ].join('\n');
  write(path.join(site, 'index.html'), fill(head, ''));
  write(path.join(site, 'index.bin'), stream);
  const manifest = {
    name: args.title,
    short_name: 'mk3',
    description: 'Build a face from parts on five boards (the boards speak Korean), then watch it revealed.',
    lang: 'en',
    start_url: './index.html',
    scope: './',
    id: './index.html',
    display: 'fullscreen',
    display_override: ['fullscreen', 'standalone'],
    orientation: 'landscape',
    background_color: theme,
    theme_color: theme,
    icons: [192, 512].map((size) => ({ src: `mk3-${size}.png`, sizes: `${size}x${size}`, type: 'image/png',
                                         purpose: 'any' })),
  };
  write(path.join(site, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');
  for (const size of [192, 512]) write(path.join(site, `mk3-${size}.png`), fs.readFileSync(path.join(args.icons, `mk3-${size}.png`)));
  const worker = fs.readFileSync(args.worker, 'utf8');
  if (!worker.includes("'mk3-build'")) throw new Error(`${args.worker} has no 'mk3-build' to name its cache by`);
  write(path.join(site, 'sw.js'), worker.replace("'mk3-build'", `'mk3-${version}'`));
}
