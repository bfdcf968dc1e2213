// The picture's page inside the webview: takes each report page the server
// draws, puts its style sheet and body in place, turns clicks on stations
// and findings into messages, and marks the station the editor's cursor is
// on. Bundled on its own and set into the page with the page's nonce.
import { finding_of, marks_station, station_of, station_selector, type page_element, type station_target } from './targets';

interface vscode_api {
  postMessage(message: unknown): void;
}
// eslint-disable-next-line @typescript-eslint/naming-convention -- the webview's own name
declare function acquireVsCodeApi(): vscode_api;

interface drawing_message {
  page?: string;
  error?: string;
  asked_at?: number;
  answered_at?: number;
}

const vscode = acquireVsCodeApi();
const marks = new CSSStyleSheet();
marks.replaceSync(`
.scenario-mark circle, .scenario-mark .station-position { stroke: #d00 !important; stroke-width: 3 !important; }
.scenario-mark .station-zone { fill: #d00 !important; }
text.scenario-mark { fill: #d00 !important; font-weight: 700; }
tr.scenario-mark td { background: #ffe9a8 !important; }
[data-station], [data-file] { cursor: pointer; }
#scenario-error { color: #a00; font-weight: 600; }`);
const page = new CSSStyleSheet();
document.adoptedStyleSheets = [page, marks];
let mark: station_target | null = null;

const as_page_element = (e: Element): page_element => e as unknown as page_element;

function show_mark(): void {
  for (const e of document.querySelectorAll('.scenario-mark')) e.classList.remove('scenario-mark');
  if (!mark) return;
  for (const e of document.querySelectorAll(station_selector)) {
    if (marks_station(as_page_element(e), mark)) e.classList.add('scenario-mark');
  }
}

document.addEventListener('click', (ev) => {
  if (!(ev.target instanceof Element)) return;
  const st = station_of(as_page_element(ev.target));
  if (st) {
    vscode.postMessage({ station: st.name, index: st.index });
    return;
  }
  const f = finding_of(as_page_element(ev.target));
  if (f) vscode.postMessage(f);
});

function show_error(text: string): void {
  let err = document.getElementById('scenario-error');
  if (!err) {
    err = document.createElement('p');
    err.id = 'scenario-error';
    document.body.prepend(err);
  }
  err.textContent = text;  // in the editor's language already
}

function show_page(m: drawing_message & { page: string }): void {
  const start = Date.now();
  const drawn = new DOMParser().parseFromString(m.page, 'text/html');
  page.replaceSync([...drawn.querySelectorAll('style')].map((s) => s.textContent).join('\n'));
  const y = window.scrollY;
  document.body.replaceChildren(...drawn.body.childNodes);
  document.body.dataset.drawn = String(Number(document.body.dataset.drawn ?? 0) + 1);
  // When the drawing was asked for, came, and was put in place, and how
  // long that took: where the delay after an edit goes.
  Object.assign(document.body.dataset, {
    askedAt: String(m.asked_at), answeredAt: String(m.answered_at), drawnAt: String(Date.now()),
    drawMs: String(Date.now() - start),
  });
  window.scrollTo(0, y);
  show_mark();
}

window.addEventListener('message', (ev: MessageEvent<drawing_message & { mark?: station_target | null }>) => {
  const m = ev.data;
  if ('mark' in m) {
    mark = m.mark ?? null;
    show_mark();
    return;
  }
  if (m.page) show_page({ ...m, page: m.page });
  else show_error(m.error ?? '');
});
vscode.postMessage({ ready: true });
