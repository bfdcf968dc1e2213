// Where the `scenario` program is, in this order: the scenario.path setting,
// the copy the extension carries in its bin/ folder (a platform package
// does), then PATH. Says which it took, or what it looked at when none.
import * as fs from 'fs';
import * as path from 'path';

export type program_source = 'setting' | 'bundled' | 'path';

export type found_program =
  | { path: string; source: program_source }
  | { missing: 'setting'; setting: string }
  | { missing: 'nowhere' };

function runnable(file: string, platform: NodeJS.Platform): boolean {
  try {
    fs.accessSync(file, platform === 'win32' ? fs.constants.F_OK : fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

export function program_name(platform: NodeJS.Platform = process.platform): string {
  return platform === 'win32' ? 'scenario.exe' : 'scenario';
}

export function find_program(setting: string, extension_dir: string, env: NodeJS.ProcessEnv = process.env,
    platform: NodeJS.Platform = process.platform): found_program {
  if (setting) {
    const file = setting.startsWith('~/') ? path.join(env.HOME ?? '', setting.slice(2)) : setting;
    if (runnable(file, platform)) return { path: file, source: 'setting' };
    return { missing: 'setting', setting };
  }
  const exe = program_name(platform);
  const bundled = path.join(extension_dir, 'bin', exe);
  if (runnable(bundled, platform)) return { path: bundled, source: 'bundled' };
  for (const dir of (env.PATH ?? '').split(path.delimiter)) {
    if (dir && runnable(path.join(dir, exe), platform)) return { path: path.join(dir, exe), source: 'path' };
  }
  return { missing: 'nowhere' };
}
