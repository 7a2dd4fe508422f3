// Packs the page: the program's script, its wasm and the data files in one
// gzip stream, which the page unpacks with the browser's own
// DecompressionStream before the program starts (page/start.js's loader);
// and the page's own script, the ES modules of page/ from page/start.js on,
// bundled and minified by esbuild into one script inside the page.
//
//   node pack_page.mjs --shell shell.html --script page/start.js [--esbuild ESBUILD]
//                      --js mk3.js --wasm mk3.wasm --data DIR
//                      --name NAME --motto MOTTO --title TITLE [--share-url URL]
//                      [--po DIR --xgettext XGETTEXT] [--pigz PIGZ]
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
// this build and its files' digests written in, so that a new build
// replaces the cached one whole) and the icons
// mk3-192.png and mk3-512.png from --icons.
//
// --po is the folder of the catalogues (po/LINGUAS, po/ko.po...), compiled
// here for the page: each language's texts that the page's own modules mark
// (as xgettext finds them) go into its script, the rest (the host's, which
// the program says once it runs) into the stream's header.
//
// The stream is gzipped by pigz at its strongest level (zopfli's deflate),
// about 6 % smaller than zlib's best and still plain gzip to the browser.
//
// The stream: a 4-byte little-endian length, that many bytes of JSON
// ({ build, js, wasm, files: [[name, size], ...], words: { LANG: { english:
// text } } }), then the script, the wasm and each data file in that order.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['shell', 'script', 'js', 'wasm', 'data', 'name', 'motto', 'title']) {
  if (!args[need]) {
    console.error(`pack_page: --${need} is missing`);
    process.exit(2);
  }
}

// The entries of a PO file that have a translation, not fuzzy, as
// { msgid: msgstr }; the header's entry left out.
function readPo(file) {
  const out = {};
  const unquote = (line) => JSON.parse(line.substring(line.indexOf('"')));
  for (const entry of fs.readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    const lines = entry.split('\n').filter((l) => l && !/^#[^,]/.test(l) && l !== '#');
    if (lines.some((l) => /^#,.*\bfuzzy\b/.test(l))) continue;
    let id = null, str = null, field = null;
    for (const line of lines) {
      if (line.startsWith('msgid ')) { field = 'id'; id = unquote(line); }
      else if (line.startsWith('msgstr ')) { field = 'str'; str = unquote(line); }
      else if (line.startsWith('"') && field === 'id') id += unquote(line);
      else if (line.startsWith('"') && field === 'str') str += unquote(line);
    }
    if (id && str) out[id] = str;
  }
  return out;
}
// The texts the page's modules mark with _(), as xgettext reads them.
function pageTexts() {
  const dir = path.dirname(args.script);
  const modules = fs.readdirSync(dir).filter((n) => n.endsWith('.js')).sort().map((n) => path.join(dir, n));
  const pot = execFileSync(args.xgettext || 'xgettext',
    ['--language=JavaScript', '--from-code=UTF-8', '--keyword=_', '--no-location', '--output=-', ...modules],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  const ids = new Set();
  for (const entry of pot.split(/\n\s*\n/)) {
    let id = null;
    for (const line of entry.split('\n')) {
      if (line.startsWith('msgid ')) id = JSON.parse(line.substring(6));
      else if (line.startsWith('"') && id !== null) id += JSON.parse(line);
      else if (line.startsWith('msgstr')) break;
    }
    if (id) ids.add(id);
  }
  return ids;
}
function readCatalogues() {
  const page = {}, host = {};
  if (!args.po) return { page, host };
  const mine = pageTexts();
  const languages = fs.readFileSync(path.join(args.po, 'LINGUAS'), 'utf8').split('\n')
    .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  for (const lang of languages) {
    page[lang] = {};
    host[lang] = {};
    for (const [id, text] of Object.entries(readPo(path.join(args.po, `${lang}.po`))))
      (mine.has(id) ? page : host)[lang][id] = text;
  }
  return { page, host };
}

// The program's glue, minified as the page's script is: emscripten leaves
// it readable where closure is off, and every kilobyte of the page counts.
const js = Buffer.from(execFileSync(args.esbuild || 'esbuild',
  [args.js, '--minify', '--charset=utf8', '--target=es2020', '--log-level=warning'],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }));
const wasm = fs.readFileSync(args.wasm);
// FACE.DAT is the user's, never part of the program.
const names = fs.readdirSync(args.data).filter((n) => n !== 'FACE.DAT' && !n.startsWith('.') &&
                                                      fs.statSync(path.join(args.data, n)).isFile()).sort();
const files = names.map((n) => fs.readFileSync(path.join(args.data, n)));
const catalogues = readCatalogues();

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

// The page's script: one classic script, strict as its modules are. The
// build's name goes in for MK3_BUILD once it is known (below).
const kBuildMark = 'mk3-build-name-to-come';
let script = execFileSync(args.esbuild || 'esbuild',
  [args.script, '--bundle', '--minify', '--format=iife', '--target=es2020', '--charset=utf8', '--banner:js="use strict";',
   `--define:MK3_SHARE_LINK_MAX_TEXT=${shareLinkMaxText}`, `--define:MK3_BUILD="${kBuildMark}"`,
   `--define:MK3_SHARE_URL=${JSON.stringify(shareUrl)}`,
   `--define:MK3_PAGE_WORDS=${JSON.stringify(catalogues.page)}`, '--log-level=warning'],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
if (/<\/script/i.test(script)) throw new Error('the page\'s script has "</script" in it');
if (script.split(kBuildMark).length !== 2) throw new Error('the page\'s script does not name MK3_BUILD once');

// The build's name: a digest of all that goes into the page and the site,
// so that any change makes a new one. The page's loader holds the package
// to it, and the service worker's cache is named after it.
const worker = args.worker ? fs.readFileSync(args.worker, 'utf8') : '';
const hash = crypto.createHash('sha256');
for (const part of [js, wasm, ...names, ...files, script, fs.readFileSync(args.shell), worker, args.name, args.motto, args.title,
                    JSON.stringify(catalogues.host),
                    ...(args.icons ? [192, 512].map((size) => fs.readFileSync(path.join(args.icons, `mk3-${size}.png`))) : [])])
  hash.update(crypto.createHash('sha256').update(part).digest());
const version = hash.digest('hex').substring(0, 16);
script = script.replace(kBuildMark, version);

const header = Buffer.from(JSON.stringify({ build: version, js: js.length, wasm: wasm.length,
                                            files: names.map((n, i) => [n, files[i].length]),
                                            words: catalogues.host }));
const length = Buffer.alloc(4);
length.writeUInt32LE(header.length);
// Without a name or a time in its header, so that the same parts give the
// same bytes.
const stream = execFileSync(args.pigz || 'pigz', ['-11', '--no-name', '--stdout'],
                            { input: Buffer.concat([length, header, js, wasm, ...files]), maxBuffer: 1 << 30,
                              stdio: ['pipe', 'pipe', 'inherit'] });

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
  // A manifest for each language, with the page's description in it; the
  // page links the one of its language (page/words.js).
  const description = /<meta name="description" content="([^"]*)">/.exec(shell);
  if (!description) throw new Error(`${args.shell} has no <meta name="description">`);
  for (const lang of ['en', ...Object.keys(catalogues.page)]) {
    const words = lang === 'en' ? {} : catalogues.page[lang];
    const manifest = webManifest(lang, words[description[1]] || description[1]);
    write(path.join(site, lang === 'en' ? 'manifest.webmanifest' : `manifest.${lang}.webmanifest`),
          JSON.stringify(manifest, null, 2) + '\n');
  }
  for (const size of [192, 512]) write(path.join(site, `mk3-${size}.png`), fs.readFileSync(path.join(args.icons, `mk3-${size}.png`)));
  // The worker keeps this build: its cache named after it, and the digest
  // of each file it keeps, which it checks them by.
  const digests = {};
  for (const name of fs.readdirSync(site).filter((n) => n !== 'sw.js').sort())
    digests[name] = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, name))).digest('hex');
  let named = worker;
  for (const [line, filled] of [["var kCache = 'mk3-build';", `var kCache = 'mk3-${version}';`],
                                ['var kDigests = {};', `var kDigests = ${JSON.stringify(digests)};`]]) {
    if (named.split(line).length !== 2) throw new Error(`${args.worker} has no line "${line}" to fill in`);
    named = named.replace(line, () => filled);
  }
  write(path.join(site, 'sw.js'), named);
}

function webManifest(lang, description) {
  const theme = '#000000';
  return {
    name: args.title,
    short_name: 'mk3',
    description,
    lang,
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
}
