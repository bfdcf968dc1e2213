// The extension's parts that need no editor, on the compiled TypeScript
// (SCENARIO_VSCODE_OUT, the build's tsc output): where the program is found
// (the setting, then the extension's own copy, then PATH), which files a
// workspace's scenario-pairs.json lists, the language its children run in,
// what a click on the picture stands for, and that every text has its
// Italian (SCENARIO_VSCODE_SOURCE, the sources).
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const out = process.env.SCENARIO_VSCODE_OUT;
const source = process.env.SCENARIO_VSCODE_SOURCE;
assert.ok(out && fs.existsSync(path.join(out, 'program.js')), `no compiled extension in ${out}`);
const { find_program } = require(path.join(out, 'program.js'));
const { listed_in } = require(path.join(out, 'pairs.js'));
const { language_environment, locale_of } = require(path.join(out, 'environment.js'));
const { station_of, finding_of, marks_station } = require(path.join(out, 'webview', 'targets.js'));
const { page_shell } = require(path.join(out, 'picture_page.js'));

function folder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-vscode-'));
}

function program_in(dir, mode = 0o755) {
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'scenario');
  fs.writeFileSync(file, '#!/bin/sh\n');
  fs.chmodSync(file, mode);
  return file;
}

test('the program is looked for in the setting, then the extension, then PATH', () => {
  const root = folder();
  const set = program_in(path.join(root, 'set'));
  const on_path = program_in(path.join(root, 'path'));
  const ext = path.join(root, 'ext');
  const env = { PATH: ['/nonexistent', path.dirname(on_path)].join(path.delimiter) };
  assert.deepEqual(find_program('', ext, env), { path: on_path, source: 'path' }, 'PATH when the extension carries none');
  const bundled = program_in(path.join(ext, 'bin'));
  const cases = [
    ['the setting first', set, env, { path: set, source: 'setting' }],
    ['the carried copy before PATH', '', env, { path: bundled, source: 'bundled' }],
    ['the carried copy without PATH', '', {}, { path: bundled, source: 'bundled' }],
  ];
  for (const [name, setting, e, want] of cases) {
    assert.deepEqual(find_program(setting, ext, e), want, name);
  }
  // On Windows the program is scenario.exe, whatever its mode.
  const win = path.join(root, 'win');
  fs.mkdirSync(path.join(win, 'bin'), { recursive: true });
  fs.writeFileSync(path.join(win, 'bin', 'scenario.exe'), '');
  assert.deepEqual(find_program('', win, {}, 'win32'), { path: path.join(win, 'bin', 'scenario.exe'), source: 'bundled' });
});

test('a program that is missing or not executable is said so', () => {
  const root = folder();
  const plain = program_in(path.join(root, 'plain'), 0o644);
  // Not executable on PATH, nor carried: nowhere.
  assert.deepEqual(find_program('', path.join(root, 'ext'), { PATH: path.dirname(plain) }), { missing: 'nowhere' });
  // A setting that names no program is not passed over for another.
  program_in(path.join(root, 'ext', 'bin'));
  assert.deepEqual(find_program(plain, path.join(root, 'ext'), { PATH: '' }), { missing: 'setting', setting: plain });
});

test('children run in the editor\'s display language', () => {
  const base = { PATH: '/bin', LANG: 'de_DE.UTF-8', LANGUAGE: 'de' };
  const cases = [
    ['it', { LC_ALL: 'it_IT.UTF-8', LANGUAGE: 'it_IT' }],
    ['pt-br', { LC_ALL: 'pt_BR.UTF-8', LANGUAGE: 'pt_BR' }],
    ['en', { LC_ALL: 'C.UTF-8', LANGUAGE: undefined }],
    ['en-gb', { LC_ALL: 'C.UTF-8', LANGUAGE: undefined }],
  ];
  for (const [language, want] of cases) {
    const env = language_environment(language, base);
    assert.equal(env.LC_ALL, want.LC_ALL, language);
    assert.equal(env.LANGUAGE, want.LANGUAGE, language);
    assert.equal(env.PATH, '/bin', language);
  }
  assert.equal(locale_of('IT'), 'it_IT.UTF-8');
  assert.equal(base.LANGUAGE, 'de', 'the editor\'s own environment is left as it is');
});

// A stand-in for a page element: its data attributes, and the ancestors
// `closest` walks up through.
function element(dataset, parent = null) {
  const e = { dataset, parent };
  e.closest = (selector) => {
    const attr = /^\[data-([a-z]+)\]$/.exec(selector)[1];
    for (let at = e; at; at = at.parent) if (at.dataset[attr] !== undefined) return at;
    return null;
  };
  return e;
}

test('a click on the picture is read from data attributes, in any language', () => {
  // The circle inside a station's group; the title says "a 0+200, zona" in
  // Italian, and is not read.
  const group = element({ station: 'CITT\u00c0 DI ROVIGNANO', nth: '1' });
  assert.deepEqual(station_of(element({}, group)), { name: 'CITT\u00c0 DI ROVIGNANO', index: 1 });
  assert.deepEqual(station_of(element({ station: 'TARVENA' })), { name: 'TARVENA', index: 0 });
  assert.equal(station_of(element({})), null);
  assert.ok(marks_station(group, { name: 'CITT\u00c0 DI ROVIGNANO', index: 1 }));
  assert.ok(!marks_station(group, { name: 'CITT\u00c0 DI ROVIGNANO', index: 0 }));
  // A finding's file, line and column, whatever the file's name holds.
  const cases = [
    [{ file: 'file', line: '18', column: '14' }, { file: 'file', line: 18, column: 14 }],
    [{ file: 'a:b (c).txt', line: '3', column: '2' }, { file: 'a:b (c).txt', line: 3, column: 2 }],
    [{ file: 'f.txt', line: '7' }, { file: 'f.txt', line: 7, column: 1 }],
    [{ file: 'f.txt' }, null],
  ];
  for (const [dataset, want] of cases) {
    assert.deepEqual(finding_of(element({}, element(dataset))), want, JSON.stringify(dataset));
  }
});

test('the picture\'s page speaks the editor\'s language and runs only its own script', () => {
  const html = page_shell('vscode-resource:', 'N0nce', 'let a = "</script>";', {
    language: 'it', title: 'Immagine dello scenario', waiting: 'Disegno\u2026 <in corso>',
  });
  assert.match(html, /<html lang="it">/);
  assert.match(html, /<title>Immagine dello scenario<\/title>/);
  assert.match(html, /Disegno\u2026 &#60;in corso&#62;/);
  assert.match(html, /script-src 'nonce-N0nce'/);
  assert.equal(html.match(/<\/script>/g).length, 1, 'the script cannot end its own element');
});

test('the files of scenario-pairs.json, relative to its folder', () => {
  const root = folder();
  const write = (text) => fs.writeFileSync(path.join(root, 'scenario-pairs.json'), text);
  write(JSON.stringify({ pairs: [{ line: 'lines/valley.txt', train: 'trains/ir.txt' }, { line: 'alone.txt' }, 7, { train: 3 }] }));
  assert.deepEqual(listed_in(root), [
    path.join(root, 'lines/valley.txt'), path.join(root, 'trains/ir.txt'), path.join(root, 'alone.txt'),
  ]);
  for (const bad of ['{', '[]', '{"pairs": 3}']) {
    write(bad);
    assert.deepEqual(listed_in(root), [], bad);
  }
  fs.rmSync(path.join(root, 'scenario-pairs.json'));
  assert.deepEqual(listed_in(root), []);
});

// Every text of the extension's own has its Italian: the %keys% of
// package.json in both package.nls files, and every vscode.l10n.t message
// of the sources in the Italian bundle with the same {N} arguments.
test('every text of the extension is translated into Italian', () => {
  const dir = source;
  const read = (f) => JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'));
  const manifest = fs.readFileSync(path.join(dir, 'package.json'), 'utf8');
  const keys = [...manifest.matchAll(/"%([^"%]+)%"/g)].map((m) => m[1]);
  assert.ok(keys.length >= 5, `only ${keys.length} keys in package.json`);
  for (const nls of ['package.nls.json', 'package.nls.it.json']) {
    const texts = read(nls);
    for (const k of keys) assert.ok(texts[k], `${nls} lacks ${k}`);
  }
  assert.equal(read('package.json').l10n, './l10n');
  const bundle = read('l10n/bundle.l10n.it.json');
  const args = (s) => [...s.matchAll(/\{\d+\}/g)].map((m) => m[0]).sort();
  const messages = [];
  const sources = fs.readdirSync(path.join(dir, 'src'), { recursive: true }).filter((f) => f.endsWith('.ts'));
  assert.ok(sources.length >= 8, `only ${sources.length} sources`);
  for (const f of sources) {
    const text = fs.readFileSync(path.join(dir, 'src', f), 'utf8');
    // Each call names its message as one literal, so that it can be found.
    const calls = (text.match(/l10n\.t\(/g) || []).length;
    const literal = [...text.matchAll(/l10n\.t\(\s*'((?:[^'\\]|\\.)*)'/g)].map((m) => m[1].replace(/\\(.)/g, '$1'));
    assert.equal(literal.length, calls, `${f}: a vscode.l10n.t call without a literal message`);
    messages.push(...literal);
  }
  assert.ok(messages.length >= 10, `only ${messages.length} messages found`);
  for (const m of messages) {
    assert.ok(bundle[m], `no Italian for "${m}"`);
    assert.notEqual(bundle[m], m, `"${m}" is not translated`);
    assert.deepEqual(args(bundle[m]), args(m), `the arguments of "${m}"`);
  }
  for (const m of Object.keys(bundle)) assert.ok(messages.includes(m), `"${m}" is used nowhere`);
});
