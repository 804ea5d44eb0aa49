// Temporary: filled by the engine implementation.
