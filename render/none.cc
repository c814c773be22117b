// Placeholder until the surfaces land.
