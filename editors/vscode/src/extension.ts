// The extension for the simulator's line and train descriptions: starts the
// `scenario lsp` language server for them, gives the files listed in a
// workspace's scenario-pairs.json their language, and adds the live picture,
// compiling and timing commands.
import * as vscode from 'vscode';
import { compile_pair, time_pair } from './commands';
import { listed_files } from './pairs';
import { picture_panel } from './picture';
import { language_id, session } from './session';

// Files listed in scenario-pairs.json open as plain text; they are given
// the descriptions' language once seen.
function adopt_listed(s: session, document: vscode.TextDocument): void {
  if (document.uri.scheme !== 'file' || document.languageId === language_id) return;
  if (s.listed.has(document.uri.fsPath)) void vscode.languages.setTextDocumentLanguage(document, language_id);
}

function read_listings(s: session): void {
  s.listed = listed_files(vscode.workspace.workspaceFolders ?? []);
  for (const d of vscode.workspace.textDocuments) adopt_listed(s, d);
}

function active_description(): vscode.TextEditor | undefined {
  const e = vscode.window.activeTextEditor;
  if (e && e.document.languageId === language_id) return e;
  void vscode.window.showWarningMessage(vscode.l10n.t('Scenario: open a line or train description first.'));
  return undefined;
}

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  const s = new session(context);
  context.subscriptions.push(s.output);
  read_listings(s);
  const watcher = vscode.workspace.createFileSystemWatcher('**/scenario-pairs.json');
  watcher.onDidChange(() => read_listings(s));
  watcher.onDidCreate(() => read_listings(s));
  watcher.onDidDelete(() => read_listings(s));
  context.subscriptions.push(
      watcher,
      vscode.workspace.onDidOpenTextDocument((d) => adopt_listed(s, d)),
      vscode.workspace.onDidChangeConfiguration((e) => {
        if (e.affectsConfiguration('scenario.path')) s.told_missing = false;
      }),
      vscode.commands.registerCommand('scenario.showPicture', () => {
        const e = active_description();
        if (!e || !s.client) return;
        if (!s.picture || s.picture.disposed) s.picture = new picture_panel(s.client, context.extensionPath, e);
        else s.picture.follow(e, true);
      }),
      vscode.commands.registerCommand('scenario.compile', () => {
        const e = active_description();
        if (e && s.client && s.program) return compile_pair(s, e.document, s.program);
        return undefined;
      }),
      vscode.commands.registerCommand('scenario.timing', () => {
        const e = active_description();
        if (e && s.client && s.program) return time_pair(s, e.document, s.program);
        return undefined;
      }));
  await s.start_client();
  context.subscriptions.push({ dispose: () => void s.client?.stop() });
}

export function deactivate(): void {}
