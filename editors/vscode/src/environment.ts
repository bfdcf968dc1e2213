// The environment of every program the extension starts: the editor's own,
// with the locale variables set to VS Code's display language, so that the
// tools speak the language the editor shows (the server, Compile, Timing).

// "it" -> it_IT.UTF-8, "pt-br" -> pt_BR.UTF-8; English is the C locale's.
export function locale_of(language: string): string {
  const [lang, region] = language.toLowerCase().split(/[-_]/);
  if (!lang || lang === 'en') return 'C.UTF-8';
  return `${lang}_${(region ?? lang).toUpperCase()}.UTF-8`;
}

export function language_environment(language: string, base: NodeJS.ProcessEnv = process.env): NodeJS.ProcessEnv {
  const locale = locale_of(language);
  const env: NodeJS.ProcessEnv = { ...base, LC_ALL: locale };
  if (locale === 'C.UTF-8') delete env.LANGUAGE;
  else env.LANGUAGE = locale.replace(/\.UTF-8$/, '');
  return env;
}
