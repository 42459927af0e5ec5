// A small W3C WebDriver client over fetch, enough for our end-to-end tests.
export class WebDriverError extends Error {
  constructor(method, path, status, value) {
    super(`${method} ${path} -> ${status} ${value?.error ?? ""}: ${value?.message ?? JSON.stringify(value)}`);
    this.status = status;
    this.error = value?.error;
  }
}

export class WebDriver {
  constructor(baseUrl) {
    this.baseUrl = baseUrl.replace(/\/$/, "");
    this.sessionId = null;
    this.timeoutMs = 60000;  // no command of ours takes longer
  }

  async command(method, path, body) {
    const url = this.baseUrl + path;
    const res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(this.timeoutMs),
    });
    const text = await res.text();
    let json = null;
    try {
      json = text ? JSON.parse(text) : null;
    } catch {
      throw new WebDriverError(method, path, res.status, { message: text });
    }
    if (!res.ok) throw new WebDriverError(method, path, res.status, json?.value);
    return json?.value;
  }

  session(path) {
    if (!this.sessionId) throw new Error("no WebDriver session");
    return `/session/${this.sessionId}${path}`;
  }

  async newSession(capabilities) {
    const value = await this.command("POST", "/session", { capabilities: { alwaysMatch: capabilities } });
    this.sessionId = value.sessionId;
    return value;
  }

  async deleteSession() {
    if (!this.sessionId) return;
    const id = this.sessionId;
    this.sessionId = null;
    await this.command("DELETE", `/session/${id}`);
  }

  // Runs a function body in the page; `args` arrive as `arguments`.
  execute(script, args = []) {
    return this.command("POST", this.session("/execute/sync"), { script, args });
  }

  // The last argument is the callback that ends the script.
  executeAsync(script, args = []) {
    return this.command("POST", this.session("/execute/async"), { script, args });
  }

  setTimeouts(timeouts) {
    return this.command("POST", this.session("/timeouts"), timeouts);
  }

  windowHandle() {
    return this.command("GET", this.session("/window"));
  }

  windowHandles() {
    return this.command("GET", this.session("/window/handles"));
  }

  switchToWindow(handle) {
    return this.command("POST", this.session("/window"), { handle });
  }

  // Closes the current window; answers the handles left.
  closeWindow() {
    return this.command("DELETE", this.session("/window"));
  }

  newWindow(type = "window") {
    return this.command("POST", this.session("/window/new"), { type });
  }

  windowRect() {
    return this.command("GET", this.session("/window/rect"));
  }

  url() {
    return this.command("GET", this.session("/url"));
  }

  navigateTo(url) {
    return this.command("POST", this.session("/url"), { url });
  }

  title() {
    return this.command("GET", this.session("/title"));
  }

  // Base64 PNG of the current window.
  screenshot() {
    return this.command("GET", this.session("/screenshot"));
  }

  async findElement(css) {
    const value = await this.command("POST", this.session("/element"), { using: "css selector", value: css });
    return Object.values(value)[0];
  }

  click(elementId) {
    return this.command("POST", this.session(`/element/${elementId}/click`), {});
  }

  sendKeys(elementId, text) {
    return this.command("POST", this.session(`/element/${elementId}/value`), { text });
  }
}
