-- Links between the manual's pages lead to their HTML pages: NAME.md becomes
-- NAME.html and README.md the folder's index.html, keeping the anchor. A
-- page's title is its first heading.
local function html_target(target)
  if target:match('^%a[%w+.-]*:') then return nil end
  local path, anchor = target:match('^([^#]*)(.*)$')
  if not path:match('%.md$') then return nil end
  if path:match('README%.md$') then
    path = path:gsub('README%.md$', 'index.html')
  else
    path = path:gsub('%.md$', '.html')
  end
  return path .. anchor
end

function Link(link)
  local target = html_target(link.target)
  if target then
    link.target = target
    return link
  end
end

local title
function Header(header)
  if not title and header.level == 1 then
    title = pandoc.utils.stringify(header)
  end
end

function Meta(meta)
  meta.pagetitle = title or 'Scenario builder'
  return meta
end
