// Shared helpers for the engine's test suites live in this folder.
