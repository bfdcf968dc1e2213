// The live picture: a webview beside the editor showing the report page
// that the language server draws from the text being edited (the
// "scenario/picture" request), redrawn a moment after each pause in typing.
// A click on a station or a finding moves the editor to its record; the
// cursor on a station's record marks the station in the picture.
import * as vscode from 'vscode';
import * as crypto from 'crypto';
import * as fs from 'fs';
import * as path from 'path';
import type { LanguageClient } from 'vscode-languageclient/node';
import { page_shell } from './picture_page';
import type { finding_target } from './webview/targets';

// How long after the last edit the picture is asked for: short, since the
// server draws the build's pair in a few tens of milliseconds of processor
// time; while a drawing is on its way, further edits wait for it and then
// ask once more for the text as it is by then.
const redraw_delay_ms = 60;

// The answer of "scenario/picture".
interface picture_result {
  html?: string;
  objects: { kind: string; name: string; uri: string; line: number; character: number }[];
  files: { name: string; uri: string }[];
  error?: string;
}

interface shown_drawing {
  page?: string;
  error?: string;
  asked_at: number;
  answered_at: number;
}

type page_message = { ready: true } | { station: string; index: number } | finding_target;

export class picture_panel {
  disposed = false;
  private timer: NodeJS.Timeout | undefined;
  private result: picture_result | undefined;
  private asked = 0;  // the number of the last request, so that answers in the wrong order are dropped
  private in_flight: vscode.CancellationTokenSource | undefined;  // the request on its way
  private again = false;  // the text changed while it was
  private uri: vscode.Uri | undefined;
  private column: vscode.ViewColumn | undefined;
  private shown: shown_drawing | undefined;
  private readonly panel: vscode.WebviewPanel;
  private readonly subscriptions: vscode.Disposable[];

  constructor(private readonly client: LanguageClient, extension_dir: string, editor: vscode.TextEditor) {
    this.panel = vscode.window.createWebviewPanel(
        'scenario.picture', vscode.l10n.t('Scenario picture'), { viewColumn: vscode.ViewColumn.Beside, preserveFocus: true },
        { enableScripts: true, localResourceRoots: [], retainContextWhenHidden: true });
    const nonce = crypto.randomBytes(16).toString('base64');
    const script = fs.readFileSync(path.join(extension_dir, 'dist', 'picture_script.js'), 'utf8');
    this.panel.webview.html = page_shell(this.panel.webview.cspSource, nonce, script, {
      language: vscode.env.language,
      title: vscode.l10n.t('Scenario picture'),
      waiting: vscode.l10n.t('Drawing…'),
    });
    this.subscriptions = [
      this.panel.onDidDispose(() => this.dispose()),
      this.panel.webview.onDidReceiveMessage((m: page_message) => this.on_message(m)),
      vscode.workspace.onDidChangeTextDocument((e) => {
        if (this.concerns(e.document.uri)) this.redraw_soon();
      }),
      vscode.window.onDidChangeActiveTextEditor((e) => {
        if (e && e.document.languageId === 'scenario-description') this.follow(e, false);
      }),
      vscode.window.onDidChangeTextEditorSelection((e) => this.mark_cursor(e.textEditor)),
    ];
    this.follow(editor, false);
  }

  // Draws the pair of `editor`'s description (again when `reveal`).
  follow(editor: vscode.TextEditor, reveal: boolean): void {
    const known = this.concerns(editor.document.uri);
    this.uri = known && this.uri ? this.uri : editor.document.uri;
    this.column = editor.viewColumn;
    if (reveal) this.panel.reveal(vscode.ViewColumn.Beside, true);
    if (!known || reveal || !this.result) void this.redraw();
  }

  private concerns(uri: vscode.Uri): boolean {
    if (!this.uri) return false;
    if (uri.toString() === this.uri.toString()) return true;
    const files = this.result?.files ?? [];
    return files.some((f) => vscode.Uri.parse(f.uri).fsPath === uri.fsPath);
  }

  private redraw_soon(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.redraw(), redraw_delay_ms);
  }

  private async redraw(): Promise<void> {
    if (this.disposed || !this.uri) return;
    if (this.in_flight) {
      // The drawing on its way is of an older text: cancelled (a server
      // that has not begun it answers at once), and asked for again.
      this.again = true;
      this.in_flight.cancel();
      return;
    }
    const cancel = new vscode.CancellationTokenSource();
    this.in_flight = cancel;
    this.again = false;
    const n = ++this.asked;
    const asked_at = Date.now();
    let r: picture_result | null;
    try {
      r = await this.client.sendRequest<picture_result | null>('scenario/picture',
          { textDocument: { uri: this.uri.toString() } }, cancel.token);
    } catch (e) {
      r = { error: String(e instanceof Error ? e.message : e), objects: [], files: [] };
    } finally {
      this.in_flight = undefined;
      cancel.dispose();
    }
    // A drawing of a text edited since is not shown: the next one is asked
    // for at once.
    if (this.again) {
      void this.redraw();
      return;
    }
    if (n !== this.asked || this.disposed) return;
    r ??= { error: vscode.l10n.t('This description pairs with no line description.'), objects: [], files: [] };
    if (r.html) this.result = r;
    this.shown = {
      page: r.html,
      error: r.html ? undefined : vscode.l10n.t('No picture: {0}', r.error ?? vscode.l10n.t('nothing to draw')),
      asked_at, answered_at: Date.now(),
    };
    void this.panel.webview.postMessage(this.shown);
    const e = vscode.window.activeTextEditor;
    if (e) this.mark_cursor(e);
  }

  // The station whose record holds the cursor, marked in the picture.
  private mark_cursor(editor: vscode.TextEditor): void {
    if (this.disposed || !this.result) return;
    const line = editor.selection.active.line;
    const objects = this.result.objects;
    const here = objects.find((o) => o.line === line && vscode.Uri.parse(o.uri).fsPath === editor.document.uri.fsPath);
    const index = here ? objects.filter((o) => o.kind === here.kind && o.name === here.name).indexOf(here) : -1;
    void this.panel.webview.postMessage({ mark: here ? { name: here.name, index } : null });
  }

  private async on_message(m: page_message): Promise<void> {
    // A page that loaded after the first drawing was sent asks for it.
    if ('ready' in m) {
      if (this.shown) void this.panel.webview.postMessage(this.shown);
      return;
    }
    if (!this.result) return;
    let uri: vscode.Uri;
    let pos: vscode.Position;
    if ('station' in m) {
      const same = this.result.objects.filter((o) => o.kind === 'station' && o.name === m.station);
      const o = same[Math.min(m.index, same.length - 1)];
      if (!o) return;
      uri = vscode.Uri.parse(o.uri);
      pos = new vscode.Position(o.line, o.character);
    } else {
      const f = this.result.files.find((x) => x.name === m.file);
      if (!f || !(m.line > 0)) return;
      uri = vscode.Uri.parse(f.uri);
      pos = new vscode.Position(m.line - 1, Math.max(m.column - 1, 0));
    }
    const column = this.column ?? vscode.ViewColumn.One;
    await vscode.window.showTextDocument(uri, { viewColumn: column, selection: new vscode.Range(pos, pos) });
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    clearTimeout(this.timer);
    for (const d of this.subscriptions) d.dispose();
    this.panel.dispose();
  }
}
