// Compiles the precompiled header of its group; no code of its own.
