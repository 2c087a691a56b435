#!/usr/bin/env bash
# Unit tests of the interface (Vitest): routes, navigation, bridges, formatting facade.
set -euo pipefail
cd "$(dirname "$0")/../../web"
npm test
