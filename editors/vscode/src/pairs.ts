// The descriptions a workspace lists in its scenario-pairs.json:
//   {"pairs": [{"line": "lines/valley.txt", "train": "trains/ir.txt"}]}
// with paths relative to the workspace folder.
import * as fs from 'fs';
import * as path from 'path';

export function listed_in(root: string): string[] {
  const files: string[] = [];
  let j: unknown;
  try {
    j = JSON.parse(fs.readFileSync(path.join(root, 'scenario-pairs.json'), 'utf8'));
  } catch {
    return files;
  }
  if (typeof j !== 'object' || j === null) return files;
  const pairs = (j as { pairs?: unknown }).pairs;
  if (!Array.isArray(pairs)) return files;
  for (const p of pairs as unknown[]) {
    if (typeof p !== 'object' || p === null) continue;
    for (const k of ['line', 'train'] as const) {
      const f = (p as Record<string, unknown>)[k];
      if (typeof f === 'string') files.push(path.resolve(root, f));
    }
  }
  return files;
}

// The listed files of every folder (file: folders only), as absolute paths.
export function listed_files(folders: readonly { uri: { scheme: string; fsPath: string } }[]): Set<string> {
  const set = new Set<string>();
  for (const f of folders) {
    if (f.uri.scheme !== 'file') continue;
    for (const file of listed_in(f.uri.fsPath)) set.add(file);
  }
  return set;
}
