// A stand-in for the analytics service on 127.0.0.1 that records every batch.
import http from "node:http";

export async function startSink() {
  const events = [];
  const batches = [];
  const waiters = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.setEncoding("utf8");
    req.on("data", (d) => (body += d));
    req.on("end", () => {
      let batch = null;
      try {
        batch = JSON.parse(body);
      } catch {
        res.writeHead(400).end();
        return;
      }
      batches.push({ headers: req.headers, url: req.url, body: batch });
      for (const e of batch.events ?? []) events.push(e);
      res.writeHead(200, { "Content-Type": "application/json" }).end("{}");
      for (const w of [...waiters]) w();
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/v1/events`,
    events,
    batches,
    names: () => events.map((e) => e.eventName),
    // Resolves once an event of that name has arrived.
    waitFor(name, timeoutMs = 10000) {
      return new Promise((resolve, reject) => {
        const check = () => {
          const found = events.find((e) => e.eventName === name);
          if (found) {
            clearTimeout(timer);
            waiters.splice(waiters.indexOf(check), 1);
            resolve(found);
          }
        };
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(check), 1);
          reject(new Error(`no "${name}" event within ${timeoutMs} ms; got ${JSON.stringify(events.map((e) => e.eventName))}`));
        }, timeoutMs);
        waiters.push(check);
        check();
      });
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
