// Added by the desktop host to every page: links meant for a new window
// (target=_blank, or a Ctrl/Shift click) open in the system's default handler.
(() => {
  const external = /^(https?|mailto|tel):/i;
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href], area[href]") : null;
    if (!link) return;
    const target = (link.getAttribute("target") || "").toLowerCase();
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    const href = typeof link.href === "string" ? link.href : new URL(link.getAttribute("href"), document.baseURI).href;
    if (!external.test(href)) return;
    event.preventDefault();
    window.webkit.messageHandlers.tallybird.postMessage({ op: "openExternal", url: href });
  });
})();
