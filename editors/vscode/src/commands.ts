// "Scenario: Compile" and "Scenario: Timing": both run the program on the
// saved pair that the open description belongs to, saving the pair's open
// files first. The server says what the pair is (its names, files and
// compile folder, the "scenario/pair" request) and what each status of
// `scenario compile` means.
import * as vscode from 'vscode';
import * as path from 'path';
import { execFile } from 'child_process';
import type { session } from './session';

// The answer of "scenario/pair".
export interface pair_info {
  route: string;
  train: string;
  lineFile: { path: string; uri: string };
  trainFile: { path: string; uri: string };
  compileFolder: string;
  compileStatuses: Record<string, string>;
}

export interface run_result {
  status: number;
  stdout: string;
  stderr: string;
}

async function pair_of(s: session, document: vscode.TextDocument): Promise<pair_info | undefined> {
  if (!s.client) return undefined;
  const p = await s.client.sendRequest<pair_info | null>('scenario/pair', { textDocument: { uri: document.uri.toString() } });
  if (!p) {
    void vscode.window.showErrorMessage(vscode.l10n.t('Scenario: {0} pairs with no line and train description.',
        path.basename(document.uri.fsPath)));
    return undefined;
  }
  const files = [p.lineFile.path, p.trainFile.path];
  for (const d of vscode.workspace.textDocuments) {
    if (d.isDirty && files.includes(d.uri.fsPath)) await d.save();
  }
  return p;
}

function run(s: session, program: string, args: string[]): Promise<run_result> {
  return new Promise((resolve) => {
    execFile(program, args, { maxBuffer: 64 << 20, env: s.child_environment() }, (error, stdout, stderr) => {
      const code = error ? (error as NodeJS.ErrnoException & { code?: unknown }).code : 0;
      const status = typeof code === 'number' ? code : error ? -1 : 0;
      resolve({ status, stdout, stderr: stderr || (error && typeof code !== 'number' ? String(error.message) : '') });
    });
  });
}

// The status's meaning as the program gave it, or the number.
export function status_meaning(statuses: Record<string, string>, status: number): string {
  return statuses[String(status)] || vscode.l10n.t('ended with status {0}', status);
}

export async function compile_pair(s: session, document: vscode.TextDocument, program: string): Promise<number | undefined> {
  const pair = await pair_of(s, document);
  if (!pair) return undefined;
  const folder = pair.compileFolder;
  const args = ['compile', pair.lineFile.path, pair.trainFile.path, '-o', folder, '--route', pair.route, '--train', pair.train];
  s.output.appendLine(`$ scenario ${args.join(' ')}`);
  const r = await run(s, program, args);
  if (r.stdout) s.output.append(r.stdout);
  if (r.stderr) s.output.append(r.stderr);
  const what = status_meaning(pair.compileStatuses, r.status);
  s.output.appendLine(vscode.l10n.t('status {0}: {1}', r.status, what));
  const text = vscode.l10n.t('Scenario: {0} / {1} {2} into {3}.', pair.route, pair.train, what, folder);
  if (r.status === 0) {
    void vscode.window.showInformationMessage(text);
  } else {
    const choice = await vscode.window.showErrorMessage(text, vscode.l10n.t('Show output'));
    if (choice) s.output.show(true);
  }
  return r.status;
}

export async function time_pair(s: session, document: vscode.TextDocument, program: string): Promise<number | undefined> {
  const pair = await pair_of(s, document);
  if (!pair) return undefined;
  const r = await run(s, program, ['timing', pair.lineFile.path, pair.trainFile.path, '--route', pair.route, '--train', pair.train]);
  s.timing ??= vscode.window.createOutputChannel(vscode.l10n.t('Scenario timing'));
  s.timing.clear();
  s.timing.append(r.stdout);
  if (r.stderr) s.timing.append(r.stderr);
  s.timing.show(true);
  return r.status;
}
