import { defineConfig } from 'vitest/config';

// The desktop host serves dist/ under a policy without inline scripts or eval,
// so nothing may be inlined as a script and the module preload polyfill stays out.
export default defineConfig({
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    // The desktop window's provider sign-in ends on a page of its own.
    rollupOptions: { input: { main: 'index.html', desktopLogin: 'desktop-login.html' } },
  },
  // The core's worker imports the module as an ES module.
  worker: { format: 'es' },
  test: {
    environment: 'happy-dom',
    include: ['tests/unit/**/*.test.{ts,tsx}'],
  },
});
