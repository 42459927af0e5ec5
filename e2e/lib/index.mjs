export * from "./app.mjs";
export { startSink } from "./sink.mjs";
export { WebDriver, WebDriverError } from "./webdriver.mjs";
export { ensureDisplay, stopDisplay } from "./xvfb.mjs";
