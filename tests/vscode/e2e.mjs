// The extension in the browser-hosted VS Code, driven in chromium: the
// build's pair (an accented station name, CR LF line ends) opened, coloured,
// checked, hovered, fixed, formatted and saved, and drawn in the live picture,
// which follows an edit and leads a click back to the record; then compiled
// and timed from the command palette, set against the command line. Each
// check is reported on its own line; the run ends with the number passed and
// failed. Environment: CS_URL, WS_FOLDER, SHOT_DIR, CHROME_PROFILE, NODE_PATH
// (where puppeteer-core is installed), SCENARIO_PROGRAM, COMPARE_DIR (for
// the command line's files), EDITOR_LOGS (the editor's logs folder, where
// it keeps the output channels), EDITOR_LANGUAGE (the editor's display
// language, "en" or "it": the texts looked for are then the catalogue's,
// the extension's and the command line's in that language).
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { execFileSync, spawn } from 'node:child_process';

const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const puppeteer = require('puppeteer-core');

const base = process.env.CS_URL;
const folder = process.env.WS_FOLDER;
const shots = process.env.SHOT_DIR;
const train_file = path.join(folder, 'Tarvena_Olmisco_IR 4518-.txt');
const line_file = path.join(folder, 'Tarvena_Olmisco_linea.txt');
const program = process.env.SCENARIO_PROGRAM;
const compare_dir = process.env.COMPARE_DIR;
const logs = process.env.EDITOR_LOGS;
const language = process.env.EDITOR_LANGUAGE || 'en';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const repo = path.join(path.dirname(new URL(import.meta.url).pathname), '../..');

// The Italian of the programs' messages, from po/it.po (entries without a
// context).
function catalogue(file) {
  const found = new Map();
  const unquote = (lines) => lines.map((l) => JSON.parse(l.replace(/^(msgid|msgstr) /, ''))).join('');
  for (const entry of fs.readFileSync(file, 'utf8').split(/\n\n+/)) {
    const lines = entry.split('\n').filter((l) => !l.startsWith('#'));
    if (lines.some((l) => l.startsWith('msgctxt'))) continue;
    const at = lines.findIndex((l) => l.startsWith('msgstr '));
    const id = unquote(lines.slice(0, at).filter((l) => /^(msgid |")/.test(l)));
    const text = unquote(lines.slice(at).filter((l) => /^(msgstr |")/.test(l)));
    if (id && text && !found.has(id)) found.set(id, text);
  }
  return found;
}
const italian = language === 'it';
const po = italian ? catalogue(path.join(repo, 'po/it.po')) : new Map();
const read_json = (f) => JSON.parse(fs.readFileSync(path.join(repo, 'editors/vscode', f), 'utf8'));
const bundle = italian ? read_json('l10n/bundle.l10n.it.json') : {};
const nls = read_json(italian ? 'package.nls.it.json' : 'package.nls.json');
// A message of the programs, its %s filled in order.
const tr = (msgid, ...args) => args.reduce((t, a) => t.replace(/%[sd]/, String(a)), po.get(msgid) ?? msgid);
// A message of the extension, its {N} filled.
const l10n = (m, ...args) => (bundle[m] ?? m).replace(/\{(\d+)\}/g, (_, n) => String(args[Number(n)]));
// A command as the palette shows it.
const command_title = (key) => `Scenario: ${nls['command.' + key]}`;
// The command line in the editor's language.
const language_env = italian ? { LANGUAGE: 'it_IT', LC_ALL: 'it_IT.UTF-8' } : { LC_ALL: 'C.UTF-8', LANGUAGE: '' };

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// The 1-based line of `file` (read as bytes) that starts with `prefix`, a
// string or a pattern.
function line_of(file, prefix) {
  const lines = fs.readFileSync(file, 'latin1').split('\r\n');
  const at = (l) => (typeof prefix === 'string' ? l.startsWith(prefix) : prefix.test(l));
  return lines.findIndex(at) + 1;
}

// The 1-based column of `field` in line `line` of `file`.
function column_of(file, line, field) {
  return fs.readFileSync(file, 'latin1').split('\r\n')[line - 1].indexOf(field) + 1;
}

async function keys(page, ...combo) {
  for (const k of combo.slice(0, -1)) await page.keyboard.down(k);
  await page.keyboard.press(combo[combo.length - 1]);
  for (const k of combo.slice(0, -1).reverse()) await page.keyboard.up(k);
}

async function command(page, name) {
  await keys(page, 'Control', 'Shift', 'KeyP');
  await page.waitForSelector('.quick-input-widget input', { visible: true, timeout: 15000 });
  await page.keyboard.type(name, { delay: 20 });
  await page.waitForFunction((n) => [...document.querySelectorAll('.quick-input-widget .monaco-list-row')]
    .some((r) => r.innerText.includes(n)), { timeout: 15000 }, name);
  await page.keyboard.press('Enter');
}

async function open_file(page, name) {
  await keys(page, 'Control', 'KeyP');
  await page.waitForSelector('.quick-input-widget input', { visible: true, timeout: 15000 });
  await page.keyboard.type(name, { delay: 20 });
  await page.waitForFunction((n) => [...document.querySelectorAll('.quick-input-widget .monaco-list-row')]
    .some((r) => r.innerText.includes(n)), { timeout: 30000 }, name);
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => {
    const tab = document.querySelector('.tab.active');
    return tab && tab.innerText.includes(n);
  }, { timeout: 30000 }, name);
}

// Puts the cursor at 1-based `line` and `column` with Go to Line.
async function go_to(page, line, column) {
  await keys(page, 'Control', 'KeyG');
  await page.waitForSelector('.quick-input-widget input', { visible: true, timeout: 15000 });
  await page.keyboard.type(`${line}:${column}`, { delay: 20 });
  await page.keyboard.press('Enter');
  await page.waitForFunction((l, c) => [...document.querySelectorAll('.statusbar-item')]
    .some((e) => e.innerText.trim() === `Ln ${l}, Col ${c}`), { timeout: 10000 }, line, column);
}

function status_items(page) {
  return page.$$eval('.statusbar-item', (items) => items.map((e) => e.innerText.trim()));
}

async function problem_rows(page) {
  return page.$$eval('.markers-panel .monaco-list-row', (rows) => rows.map((r) => r.innerText.replace(/\s+/g, ' ').trim()));
}

// The spans of the visible lines of the editor: [[text, colour], ...] per line.
async function tokens(page) {
  return page.$$eval('.editor-instance .view-line', (lines) => lines
    .map((l) => ({ top: parseFloat(l.style.top), spans: [...l.querySelectorAll('span > span')]
      .map((s) => [s.textContent.replace(/\u00a0/g, ' '), getComputedStyle(s).color]) }))
    .sort((a, b) => a.top - b.top).map((l) => l.spans));
}

// The webview frame that holds the picture's drawing, once there.
async function picture_frame(page, timeout_ms) {
  const until = Date.now() + timeout_ms;
  while (Date.now() < until) {
    for (const f of page.frames()) {
      try {
        if (await f.$('.plan-station')) return f;
      } catch { /* a frame going away */ }
    }
    await sleep(250);
  }
  return undefined;
}

// The text of the panel's editor (an output channel), line by line.
async function panel_lines(page) {
  return page.$$eval('.part.panel .view-lines .view-line', (lines) => lines
    .map((l) => [parseFloat(l.style.top), l.textContent.replace(/\u00a0/g, ' ')])
    .sort((a, b) => a[0] - b[0]).map((l) => l[1]));
}

// What the extension wrote to its output channel `name`: the editor keeps
// each channel in a file of its logs folder, named without the characters
// a file name cannot hold.
function channel_text(name) {
  const file_name = name.replace(/[<>:"/\\|?*]/g, '');
  const found = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (/^\d+-/.test(e.name) && e.name.replace(/^\d+-/, '') === `${file_name}.log`) found.push(p);
    }
  };
  if (fs.existsSync(logs)) walk(logs);
  return found.length === 1 ? fs.readFileSync(found[0], 'utf8') : '';
}

// The diagnostics of the last publishDiagnostics whose uri ends with
// `suffix`, as the client's verbose trace in the Scenario output shows them.
function last_published(suffix) {
  let last;
  for (const block of channel_text('Scenario').split(/\n(?=\[Trace - )/)) {
    if (!block.includes("Received notification 'textDocument/publishDiagnostics'")) continue;
    const at = block.indexOf('Params: ');
    if (at < 0) continue;
    try {
      const params = JSON.parse(block.slice(at + 'Params: '.length));
      if (decodeURIComponent(params.uri).endsWith(suffix)) last = params.diagnostics;
    } catch (e) {
      // a block still being written
    }
  }
  return last;
}

// Polls `test` (sync or async) until it holds or `ms` pass.
async function until_true(test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > end) return false;
    await sleep(100);
  }
}

function toasts(page) {
  return page.$$eval('.notifications-toasts .notification-list-item-message', (m) => m.map((x) => x.innerText.trim()));
}

// `scenario ARGS` from the command line: its status, output and error.
function command_line(args) {
  try {
    return { status: 0, stdout: execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...language_env } }) };
  } catch (e) {
    return { status: e.status, stdout: e.stdout || '', stderr: e.stderr || '' };
  }
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(shots, name + '.png') }).catch(() => {});
}

async function run(page) {
  const t0 = Date.now();
  await page.goto(`${base}/?folder=${encodeURIComponent(folder)}`, { waitUntil: 'domcontentloaded', timeout: 60000 });
  await page.waitForSelector('.monaco-workbench .explorer-folders-view', { timeout: 60000 });
  console.log('workbench ready after', Date.now() - t0, 'ms');
  await sleep(2000);

  // A plain notes.txt stays plain text.
  await open_file(page, 'notes.txt');
  await sleep(1500);
  let status = await status_items(page);
  check('notes.txt stays plain text', status.includes('Plain Text'), status.join(' | '));

  // --- The train: language, encoding, line ends, colours.
  await open_file(page, '4518-.txt');
  await page.waitForFunction(() => [...document.querySelectorAll('.statusbar-item')]
    .some((e) => e.innerText.trim() === 'Scenario description'), { timeout: 30000 }).catch(() => {});
  status = await status_items(page);
  check('language mode', status.includes('Scenario description'), status.join(' | '));
  check('Windows 1252 and CRLF', status.includes('Windows 1252') && status.includes('CRLF'), status.join(' | '));
  // No program on PATH and no setting: the extension runs the one it
  // carries, and says so.
  const carried = l10n('Using {0}, the extension\'s own copy.', '@').split('@');
  let named = '';
  await until_true(() => {
    const log = channel_text('Scenario');
    const at = log.indexOf(carried[0]);
    named = at < 0 ? '' : log.slice(at + carried[0].length, log.indexOf(carried[1], at));
    return named !== '';
  }, 10000);
  check('the output channel names the program the extension carries',
    /\/extensions\/scenario-builder\.scenario-[^/]*\/bin\/scenario$/.test(named) && fs.existsSync(named),
    named || channel_text('Scenario').slice(0, 300));

  const first_station = line_of(train_file, 'stazione,');
  await go_to(page, first_station, 1);
  await sleep(800);
  const lines = await tokens(page);
  const station = lines.find((l) => l.map(([t]) => t).join('').startsWith('stazione,     200'));
  const colour = (text) => station && (station.find(([t]) => t.trim() === text) || [])[1];
  const key = colour('stazione'), number = colour('200'), quoted = colour('"TARVENA"');
  check('distinct colours for a key, a number and a quoted text',
    key && number && quoted && key !== number && number !== quoted && key !== quoted,
    JSON.stringify({ key, number, quoted }));
  await shot(page, '1-train-opened');

  // --- A planted error, typed: a signal moved into another signal's cell.
  const signal = line_of(train_file, 'segnale,    4900,');
  await go_to(page, signal, 13);
  for (let i = 0; i < 4; i++) await keys(page, 'Shift', 'ArrowRight');
  await page.keyboard.type('2400', { delay: 40 });
  const typed = Date.now();
  let ok = await page.waitForSelector('.editor-instance .squiggly-error', { timeout: 30000 }).then(() => true, () => false);
  check('the planted error is underlined', ok, `after ${Date.now() - typed} ms`);
  await keys(page, 'Control', 'Shift', 'KeyM');
  await page.waitForSelector('.markers-panel .monaco-list-row', { timeout: 20000 }).catch(() => {});
  await sleep(1000);
  let rows = await problem_rows(page);
  const planted = rows.find((r) => /scenario\W*16\W/.test(r) && r.includes(`Ln ${signal},`));
  check('the planted error in the Problems panel with its text and code', planted && /error|cell|occup/i.test(planted),
    planted || JSON.stringify(rows.slice(0, 8)));
  await shot(page, '2-planted-error');

  // --- Hover on a signal's position.
  const other_signal = line_of(train_file, 'segnale,');
  await go_to(page, other_signal, 14);
  await keys(page, 'Control', 'KeyK');
  await keys(page, 'Control', 'KeyI');
  ok = await page.waitForFunction((p) => {
    const h = document.querySelector('.monaco-hover:not(.hidden)');
    return h && new RegExp(p).test(h.innerText);
  }, { timeout: 15000 }, tr('cell %s', '\\d+')).then(() => true, () => false);
  const hover = await page.$eval('.monaco-hover', (h) => h.innerText.replace(/\s+/g, ' ')).catch(() => '');
  check('hover on a signal position', ok, hover.slice(0, 160));
  await shot(page, '3-hover');
  await page.keyboard.press('Escape');

  // --- The quick fix removes its warning: a record written twice.
  const repeated = line_of(train_file, 'velocita,   49700,') + 1;
  const same_as = `${tr('the same record as line %s', repeated - 1)} `;
  rows = await problem_rows(page);
  const repeated_before = rows.filter((r) => r.includes(same_as)).length;
  await go_to(page, repeated, 1);
  await keys(page, 'Control', 'Period');
  const fix_title = tr('Remove the repeated record');
  ok = await page.waitForFunction((t) => [...document.querySelectorAll('.action-widget .monaco-list-row')]
    .some((e) => e.innerText.includes(t)), { timeout: 15000 }, fix_title).then(() => true, () => false);
  await shot(page, '4-quick-fix-menu');
  // Applied once the editor shows the record once.
  const applied = () => page.waitForFunction(() => [...document.querySelectorAll('.editor-instance .view-line')]
    .filter((l) => /^velocita, +49700,/.test(l.textContent.replace(/\u00a0/g, ' '))).length === 1, { timeout: 10000 })
    .then(() => true, () => false);
  if (ok) {
    // The menu opened from the keyboard has its first fix focused; a click
    // on it is the second way when Enter came too early.
    await sleep(300);
    await page.keyboard.press('Enter');
    if (!(await applied())) {
      await page.evaluate((t) => {
        const item = [...document.querySelectorAll('.action-widget .monaco-list-row')].find((e) => e.innerText.includes(t));
        if (item) item.click();
      }, fix_title);
      await applied();
    }
  }
  const applied_at = Date.now();
  // The fix's edit, as the editor shows it: the repeated record is gone and
  // the record after it moved up.
  const shown = await page.$$eval('.editor-instance .view-line', (lines) => lines
    .map((l) => [parseFloat(l.style.top), l.textContent.replace(/\u00a0/g, ' ')])
    .sort((a, b) => a[0] - b[0]).map((l) => l[1]));
  const copies = shown.filter((l) => /^velocita, +49700,/.test(l)).length;
  check('the quick fix removes the repeated record', ok && repeated_before === 1 && copies === 1,
    `"${same_as}" rows before ${repeated_before}; copies of the record shown after ${copies}`);
  // The Problems panel follows once the server publishes again: the row
  // gone, and still gone a second later (the list is empty for a moment
  // while it is drawn again).
  let gone_since;
  await until_true(async () => {
    const present = (await problem_rows(page)).some((r) => r.includes(same_as));
    if (present) gone_since = undefined;
    else gone_since = gone_since || Date.now();
    return gone_since !== undefined && Date.now() - gone_since >= 1000;
  }, 10000);
  rows = await problem_rows(page);
  const gone = gone_since !== undefined && !rows.some((r) => r.includes(same_as));
  // What the server last published for the train, from the client's trace:
  // the server's part is checked always; a panel that lags behind what was
  // published is the editor's, and is noted.
  const published = last_published(`/${path.basename(train_file)}`);
  const server_withdrew = published !== undefined &&
    !published.some((d) => d.message.includes(same_as.trim()));
  check('the server withdraws the fixed warning', ok && server_withdrew,
    published === undefined ? 'no publishDiagnostics for the train in the trace'
      : `${published.length} diagnostics last published for the train`);
  if (gone || !server_withdrew) {
    check('the quick fix removes its warning from the Problems panel', ok && gone,
      `after ${Date.now() - applied_at} ms, "${same_as}" rows: ${rows.filter((r) => r.includes(same_as)).length}`);
  } else {
    console.log(`NOTE: the Problems panel still lists "${same_as}" ${Date.now() - applied_at} ms after the fix, ` +
      'though the server last published the train without it');
  }
  await shot(page, '4b-after-quick-fix');

  // --- Format Document keeps the accented bytes and CR LF; two blanks
  // taken out of a speed record come back.
  const speed = line_of(train_file, 'velocita,   36100,');
  await go_to(page, speed, 10);
  await page.keyboard.press('Delete');
  await page.keyboard.press('Delete');
  await sleep(300);
  await keys(page, 'Control', 'Shift', 'KeyI');
  await sleep(1500);
  await keys(page, 'Control', 'KeyS');
  await sleep(1500);
  const bytes = fs.readFileSync(train_file);
  const text = bytes.toString('latin1');
  check('format and save keep the accented byte', text.includes('CITT\u00c0 DI ROVIGNANO'),
    JSON.stringify(text.slice(text.indexOf('ROVIGNANO') - 12, text.indexOf('ROVIGNANO') + 9)));
  check('format and save keep CR LF', !/[^\r]\n/.test(text) && text.endsWith('\r\n'));
  const saved = text.split('\r\n');
  const second_comma = (l) => l.indexOf(',', l.indexOf(',') + 1);
  const speeds = saved.filter((l) => l.startsWith('velocita,')).map(second_comma);
  check('format realigned the record and kept the planted edit',
    speeds.length > 2 && speeds.every((c) => c === speeds[0]) && saved.filter((l) => /^segnale,\s+2400,/.test(l)).length === 2,
    JSON.stringify(speeds));

  // --- The live picture.
  await open_file(page, '4518-.txt');
  await command(page, command_title('showPicture'));
  const frame = await picture_frame(page, 30000);
  await sleep(500);
  const drawn = frame ? await frame.$$eval('.plan-station-label, .timetable-row td', (e) => e.map((x) => x.textContent)) : [];
  check('the picture shows the stations', ['TARVENA', 'OLMISCO', 'CITT\u00c0 DI ROVIGNANO'].every((n) => drawn.includes(n)),
    JSON.stringify(drawn.filter((d) => /^[A-Z]/.test(d)).slice(0, 6)));
  await shot(page, '5-picture');

  if (frame) {
    const title_of = () => frame.$$eval('.plan-station title', (t) => t.map((x) => x.textContent).find((x) => x.startsWith('BRENOLA ')));
    const before = await title_of();
    const brenola = line_of(train_file, /^stazione,\s*6900,/);
    await page.click('.editor-instance .view-lines');
    await go_to(page, brenola, column_of(train_file, brenola, '6900'));
    for (let i = 0; i < 4; i++) await keys(page, 'Shift', 'ArrowRight');
    await page.keyboard.type('8900', { delay: 30 });
    const moved_at = Date.now();
    // Typed a digit at a time, the station may be drawn between digits at a
    // place off the grid (and so not at all): the picture is waited for
    // until it shows the whole new position.
    let after = before;
    while (Date.now() - moved_at < 15000 && !(after !== before && /8\+900/.test(after ?? ''))) {
      await sleep(50);
      after = await title_of().catch(() => before);
    }
    const seen_at = Date.now();
    check('the picture redraws after an edit that moves a station', after !== before && /8\+900/.test(after),
      `${before} -> ${after}`);
    // Where the time went (a figure to read, not a test: the machine may be
    // busy): the page's own time of the update, and the server's drawing.
    const at = await frame.$eval('body', (b) => ({ ...b.dataset })).catch(() => ({}));
    await sleep(300);
    const drawings = [...channel_text('Scenario').matchAll(/picture of .* drawn in (\d+) ms/g)].map((m) => m[1]);
    const since = (t) => Number(t) - moved_at;
    console.log(`NOTE the picture redrew ${since(at.drawnAt)} ms after the typing ended: asked at ${since(at.askedAt)} ms, ` +
      `answered at ${since(at.answeredAt)} ms (the server's last drawings took ${drawings.slice(-3).join(', ')} ms), put in place in ${at.drawMs} ms; ` +
      `seen by the test at ${seen_at - moved_at} ms; load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
    await shot(page, '6-picture-redrawn');

    // A click on a station moves the cursor to its record.
    const luvea = line_of(train_file, /^stazione,\s*17600,/);
    // The label is looked up again when a late drawing replaced it.
    let target;
    for (let attempt = 0; attempt < 3 && !target; attempt++) {
      try {
        for (const l of await frame.$$('.plan-station-label')) {
          if ((await l.evaluate((e) => e.textContent)) === 'LUVEA') target = l;
        }
        if (target) await target.click();
      } catch {
        target = undefined;
        await sleep(500);
      }
    }
    if (target) {
      ok = await page.waitForFunction((l) => [...document.querySelectorAll('.statusbar-item')]
        .some((e) => e.innerText.trim().startsWith(`Ln ${l},`)), { timeout: 10000 }, luvea).then(() => true, () => false);
      status = await status_items(page);
      check('a click on a station moves the cursor to its record', ok, status.filter((s) => s.startsWith('Ln ')).join());
      await sleep(700);
      const marked = await frame.$$eval('.scenario-mark', (e) => e.length);
      check('the record under the cursor marks its station in the picture', marked > 0, `${marked} marked`);
    } else {
      check('a click on a station moves the cursor to its record', false, 'no LUVEA label in the plan');
    }
    await shot(page, '7-picture-click');
  }

  await compile_and_time(page);
}

// The output channel `name` shown in the panel.
async function show_channel(page, name) {
  await command(page, 'Output: Show Output Channels');
  await page.waitForFunction((n) => [...document.querySelectorAll('.quick-input-widget .monaco-list-row .label-name')]
    .some((r) => r.textContent.trim() === n), { timeout: 15000 }, name);
  await page.evaluate((n) => {
    const row = [...document.querySelectorAll('.quick-input-widget .monaco-list-row')]
      .find((r) => (r.querySelector('.label-name') || {}).textContent.trim() === n);
    row.click();
  }, name);
}

// "Scenario: Compile" and "Scenario: Timing" on the pair as the editor has
// it, set against `scenario compile` and `scenario timing` on a copy of the
// same two files.
async function compile_and_time(page) {
  await open_file(page, '4518-.txt');
  // The planted signal taken back, so that the pair compiles and times.
  const saved = fs.readFileSync(train_file, 'latin1').split('\r\n');
  const planted = saved.findIndex((l, i) => /^segnale,\s+2400,/.test(l) && saved.slice(0, i).some((p) => /^segnale,\s+2400,/.test(p))) + 1;
  check('the planted signal is still there to take back', planted > 0);
  await page.click('.editor-instance .view-lines');
  await go_to(page, planted, saved[planted - 1].indexOf('2400') + 1);
  for (let i = 0; i < 4; i++) await keys(page, 'Shift', 'ArrowRight');
  await page.keyboard.type('4900', { delay: 30 });
  await sleep(300);

  // Another run holds the folder (flock, in a process group of its own)
  // until the compile has started; the compile waits for it, says so, and
  // runs once it is let go.
  const holder = spawn('flock', ['--exclusive', '--close', folder, 'sleep', '60'], { stdio: 'ignore', detached: true });
  const held = new Promise((r) => holder.on('exit', r));
  await sleep(500);
  const log_before = channel_text('Scenario').length;
  let started, released;
  try {
    await command(page, command_title('compile'));
    started = await until_true(() => channel_text('Scenario').slice(log_before).includes('$ scenario compile '), 30000);
    await sleep(1500);
  } finally {
    released = Date.now();
    process.kill(-holder.pid, 'SIGTERM');
    await held;
  }
  const named = 'Scenario: Tarvena_Olmisco / IR 4518';
  let toast;
  await until_true(async () => (toast = (await toasts(page)).find((t) => t.startsWith(named))) !== undefined, 60000);
  const told_at = Date.now();
  await shot(page, '8-compile');
  const status_word = l10n('status {0}: {1}', '@', '').split('@')[0];
  await until_true(() => channel_text('Scenario').slice(log_before).includes(`\n${status_word}`), 5000);
  // The channel also holds the server's log: what the command wrote starts
  // with the command line.
  const after = channel_text('Scenario').slice(log_before);
  const log = after.slice(Math.max(after.indexOf('$ scenario compile '), 0));
  check('Compile waits for the run that holds the folder, and says so',
    started && toast && told_at >= released && log.includes(tr('waiting for another run in %s to finish', folder)),
    `told ${told_at - released} ms after the folder was let go; ${JSON.stringify(log.slice(0, 400))}`);

  // The same pair from the command line, in a folder of its own.
  fs.rmSync(compare_dir, { recursive: true, force: true });
  fs.mkdirSync(path.join(compare_dir, 'out'), { recursive: true });
  const copy = (f) => {
    const to = path.join(compare_dir, path.basename(f));
    fs.copyFileSync(f, to);
    return to;
  };
  const line_copy = copy(line_file), train_copy = copy(train_file);
  const names = ['--route', 'Tarvena_Olmisco', '--train', 'IR 4518'];
  const cli = command_line(['compile', line_copy, train_copy, '-o', path.join(compare_dir, 'out'), ...names]);
  const meaning = tr({ 0: 'compiled cleanly', 1: 'compiled, with codes recorded' }[cli.status] || `status ${cli.status}`);
  check('Compile says how it went, as the command line ends', toast && toast.includes(meaning) && toast.includes(folder),
    `command line status ${cli.status}; "${toast}"`);
  const written = fs.readdirSync(path.join(compare_dir, 'out'));
  const differing = written.filter((n) => {
    const here = path.join(folder, n);
    return !fs.existsSync(here) || !fs.readFileSync(here).equals(fs.readFileSync(path.join(compare_dir, 'out', n)));
  });
  check('Compile writes the files scenario compile writes, byte for byte', written.length === 3 && differing.length === 0,
    `${written.join(', ')}; differing or missing: ${differing.join(', ') || 'none'}`);

  check('the output of Compile shows the command and the status',
    log.startsWith(`$ scenario compile ${line_file} ${train_file} -o ${folder} --route Tarvena_Olmisco --train IR 4518\n`) &&
    log.includes(`\n${l10n('status {0}: {1}', cli.status, meaning)}\n`), JSON.stringify(log.slice(-200)));
  await show_channel(page, 'Scenario');
  await sleep(800);
  await shot(page, '8b-compile-output');

  // Timing: the table in its output panel, as `scenario timing` prints it.
  await open_file(page, '4518-.txt');
  await command(page, command_title('timing'));
  await page.waitForFunction((from, verdict) => [...document.querySelectorAll('.part.panel .view-line')]
    .some((l) => new RegExp(`^${from}\\s.*${verdict}`).test(l.textContent.replace(/\u00a0/g, ' '))),
  { timeout: 30000 }, tr('from'), tr('verdict')).catch(() => {});
  await sleep(500);
  const shown = (await panel_lines(page)).filter((l) => l.trim() !== '');
  // Timing writes nothing: it reads the files in place, as the command does.
  const table = command_line(['timing', line_file, train_file, ...names]);
  const timing_channel = l10n('Scenario timing');
  await until_true(() => channel_text(timing_channel) === table.stdout, 5000);
  const expected = table.stdout.split('\n').filter((l) => l.trim() !== '');
  const verdicts = ['ok', 'tight', 'slack', 'impossible'].map((v) => tr(v)).join('|');
  const legs = shown.filter((l) => new RegExp(` (${verdicts})\\s*$`).test(l));
  check('Timing shows what scenario timing prints, byte for byte', table.status === 0 && expected.length > 2 &&
    channel_text(timing_channel) === table.stdout,
    `command line status ${table.status}; shown ${JSON.stringify(channel_text(timing_channel).slice(0, 120))}`);
  check('the table names the stations and gives each leg a verdict',
    legs.length === 6 && legs[0].startsWith('TARVENA ') && legs[5].includes(' OLMISCO '),
    JSON.stringify(legs.map((l) => l.replace(/\s+/g, ' '))));
  await shot(page, '9-timing');
}

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: process.env.CHROME_PROFILE,
  args: ['--no-sandbox', '--disable-gpu', '--window-size=1400,900'],
  defaultViewport: { width: 1400, height: 900 },
});
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('pageerror:', e.message.slice(0, 200)));
  try {
    await run(page);
  } catch (e) {
    check('the run went through', false, e.message);
    await shot(page, 'failure');
  }
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
