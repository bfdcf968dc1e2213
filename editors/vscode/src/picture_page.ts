// The webview's page: an empty shell in the editor's language whose one
// script (the webview bundle, allowed by its nonce) puts each drawing in
// place. Nothing is loaded from anywhere: the policy allows no source but
// the script's nonce.

export interface page_texts {
  language: string;  // the page's lang
  title: string;
  waiting: string;  // shown until the first drawing comes
}

function escaped(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function page_shell(csp_source: string, nonce: string, script: string, texts: page_texts): string {
  const policy = [
    "default-src 'none'",
    `img-src ${csp_source} data:`,
    `style-src ${csp_source}`,
    `script-src 'nonce-${nonce}'`,
  ].join('; ');
  // A script's text may not hold its own end tag.
  const safe_script = script.replace(/<\/(script)/gi, '<\\/$1');
  return `<!DOCTYPE html>
<html lang="${escaped(texts.language)}"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${policy}">
<title>${escaped(texts.title)}</title></head>
<body><p id="waiting">${escaped(texts.waiting)}</p>
<script nonce="${nonce}">${safe_script}</script></body></html>`;
}
