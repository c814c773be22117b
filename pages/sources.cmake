# Drawn pages: pure code, built on every system.
set(VELLUMIX_PAGES_SOURCES
)
