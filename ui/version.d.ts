// The program's version, from the top-level VERSION file at build time.
declare const __APP_VERSION__: string;
