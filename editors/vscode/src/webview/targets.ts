// What a click on the picture stands for, read from the data attributes the
// server's page gives every mark (never from its text, which is in the
// reader's language): a station by name and which of that name it is
// (data-station, data-nth), a finding by file, line and column (data-file,
// data-line, data-column).

// The little of an element these need, so that they run outside a browser.
export interface page_element {
  closest(selector: string): page_element | null;
  readonly dataset: Record<string, string | undefined>;
}

export interface station_target {
  name: string;
  index: number;
}

export interface finding_target {
  file: string;
  line: number;
  column: number;
}

export const station_selector = '[data-station]';

export function station_of(el: page_element): station_target | null {
  const hit = el.closest(station_selector);
  const name = hit?.dataset.station;
  if (!hit || name === undefined) return null;
  return { name, index: Number(hit.dataset.nth ?? 0) || 0 };
}

export function finding_of(el: page_element): finding_target | null {
  const hit = el.closest('[data-file]');
  const file = hit?.dataset.file;
  const line = Number(hit?.dataset.line);
  if (!hit || file === undefined || !(line > 0)) return null;
  return { file, line, column: Number(hit.dataset.column) || 1 };
}

// Whether `el` is a mark of the station `t`.
export function marks_station(el: page_element, t: station_target): boolean {
  return el.dataset.station === t.name && (Number(el.dataset.nth ?? 0) || 0) === t.index;
}
