// Keeps a game library non-empty while its directories are.
