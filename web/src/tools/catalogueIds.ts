// Ids of the free tools' groups and tools, in catalogue order: the router needs
// them to tell a group page or tool page from an unknown path under /tools.
export const TOOL_GROUP_IDS = ['bj', 'files', 'office'] as const;

export const TOOL_IDS = [
  'bj-season', 'bj-net', 'bj-target', 'bj-split', 'bj-slip', 'tax-33',
  'pdf-merge', 'pdf-split', 'img-to-pdf', 'xlsx-csv', 'csv-fix', 'xlsx-merge', 'img-resize',
  'krw-hangul', 'char-count', 'bizno', 'date-calc', 'tax-batch', 'bulk-transfer', 'quote',
] as const;
