// Everything one activation owns, handed to the parts that need it: the
// output channel, the program and the language client that runs it.
import * as vscode from 'vscode';
import { LanguageClient, TransportKind } from 'vscode-languageclient/node';
import { language_environment } from './environment';
import { find_program } from './program';
import type { picture_panel } from './picture';

export const language_id = 'scenario-description';

export class session {
  readonly output: vscode.OutputChannel;
  client: LanguageClient | undefined;
  program: string | undefined;
  told_missing = false;
  listed = new Set<string>();
  picture: picture_panel | undefined;
  timing: vscode.OutputChannel | undefined;

  constructor(readonly context: vscode.ExtensionContext) {
    this.output = vscode.window.createOutputChannel('Scenario');
  }

  // Every program starts in the editor's display language.
  child_environment(): NodeJS.ProcessEnv {
    return language_environment(vscode.env.language);
  }

  // The program, or undefined after saying once that it cannot be found.
  locate(): string | undefined {
    const setting = vscode.workspace.getConfiguration('scenario').get<string>('path', '');
    const found = find_program(setting, this.context.extensionPath);
    if ('path' in found) {
      this.program = found.path;
      const which = {
        setting: vscode.l10n.t('Using {0}, as the setting scenario.path says.', found.path),
        bundled: vscode.l10n.t('Using {0}, the extension\'s own copy.', found.path),
        path: vscode.l10n.t('Using {0}, found on PATH.', found.path),
      };
      this.output.appendLine(which[found.source]);
      return found.path;
    }
    this.program = undefined;
    const why = found.missing === 'setting'
      ? vscode.l10n.t('the setting scenario.path is "{0}", which is no program', found.setting)
      : vscode.l10n.t('the extension carries no copy, and none is on PATH');
    this.output.appendLine(vscode.l10n.t('No program: {0}', why));
    if (!this.told_missing) {
      this.told_missing = true;
      void vscode.window.showErrorMessage(vscode.l10n.t(
          'Scenario: the program "scenario" cannot be found ({0}). Put it on PATH, or set "scenario.path" to it.', why));
    }
    return undefined;
  }

  async start_client(): Promise<void> {
    const program = this.locate();
    if (!program) return;
    const settings = vscode.workspace.getConfiguration('scenario');
    this.client = new LanguageClient(
        'scenario', vscode.l10n.t('Scenario language server'),
        { command: program, args: ['lsp'], transport: TransportKind.stdio, options: { env: this.child_environment() } },
        {
          documentSelector: [{ scheme: 'file', language: language_id }],
          initializationOptions: {
            warnings: settings.get<string[]>('warnings', []),
            compileFolder: settings.get<string>('compileFolder', ''),
          },
          synchronize: { configurationSection: 'scenario' },
          outputChannel: this.output,
        });
    try {
      await this.client.start();
    } catch (e) {
      this.client = undefined;
      void vscode.window.showErrorMessage(vscode.l10n.t('Scenario: "{0} lsp" did not start: {1}', program,
          String(e instanceof Error ? e.message : e)));
    }
  }
}
