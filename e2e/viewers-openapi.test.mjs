// An OpenAPI description in the real program: recognised from its YAML text,
// listed by tag, an endpoint's details, a search, and the Tree and Raw views;
// neither its HTML description nor its external reference is fetched.
import assert from "node:assert/strict";
import http from "node:http";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClickRow, findBy, openStoredFolder, rowExists, typeInto } from "./lib/workspace.mjs";

function countingServer() {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(404);
    response.end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, requests, port: server.address().port })));
}

const description = (port) => `openapi: 3.0.3
info:
  title: Shop API
  version: 1.4.0
  description: "Orders <img src='http://127.0.0.1:${port}/description.png'> and more"
servers:
  - url: https://shop.example.com/v1
paths:
  /orders:
    get:
      tags: [orders]
      summary: List orders
      parameters:
        - { name: status, in: query, required: true, schema: { type: string, enum: [open, done] } }
      responses:
        "200":
          description: The orders
          content:
            application/json:
              schema: { type: array, items: { $ref: "#/components/schemas/Order" } }
        "400": { description: Bad status }
    post:
      tags: [orders]
      summary: Place an order
      requestBody:
        content:
          application/json: { schema: { $ref: "http://127.0.0.1:${port}/external.yaml#/Order" } }
      responses:
        "201": { description: Placed }
  /health:
    get:
      summary: Health check
      responses:
        "204": { description: Alive }
components:
  schemas:
    Order:
      type: object
      properties:
        id: { type: integer, minimum: 1 }
        note: { type: string }
`;

const keys = (app) => app.execute("return [...document.querySelectorAll('.openapi-endpoint')].map((el) => el.dataset.key);");

test("an OpenAPI YAML file opens as an endpoint list with details, a tree and its raw text", async (t) => {
  const { server, requests, port } = await countingServer();
  t.after(() => server.close());
  await withApp(t, { files: { "proj/shop.yaml": description(port) } }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/proj`);
    const file = app.files["proj/shop.yaml"];
    await waitUntil(() => rowExists(app, file), { message: "the tree row of shop.yaml" });
    await doubleClickRow(app, file);
    await waitUntil(() => app.execute("return document.querySelector('.openapi-viewer .viewer-tag')?.innerText === 'OPENAPI';"), {
      message: "the OpenAPI viewer",
    });

    const overview = await app.execute(
      `return {
         groups: [...document.querySelectorAll('.openapi-tag')].map((el) => el.innerText.replace(/\\s+/g, ' ').trim()),
         title: document.querySelector('.openapi-title').innerText,
         version: document.querySelector('.openapi-version').innerText,
         server: document.querySelector('.openapi-server-url').innerText,
         images: document.querySelectorAll('.openapi-viewer img').length,
         info: document.querySelector('.openapi-info').innerText,
       };`,
    );
    assert.deepEqual(await keys(app), ["get:/orders", "post:/orders", "get:/health"]);
    assert.deepEqual(overview.groups, ["▼ ORDERS 2 endpoints", "▼ DEFAULT 1 endpoint"]);
    assert.equal(overview.title, "Shop API");
    assert.equal(overview.version, "OpenAPI 3.0");
    assert.equal(overview.server, "https://shop.example.com/v1");
    assert.equal(overview.images, 0, "the description's markup is text");
    assert.match(overview.info, /<img src=/);

    await click(app, await findBy(app, "return document.querySelector('.openapi-endpoint[data-key=\"get:/orders\"]');"));
    await waitUntil(() => app.execute("return document.querySelector('.openapi-detail-path')?.innerText === '/orders';"), {
      message: "the endpoint's details",
    });
    const detail = await app.execute(
      `const detail = document.querySelector('.openapi-detail');
       return {
         tables: [...detail.querySelectorAll('.openapi-parameters h3')].map((el) => el.innerText),
         parameter: [...detail.querySelectorAll('.openapi-parameters tbody td')].map((el) => el.innerText.trim()),
         open: [...detail.querySelectorAll('.openapi-response')].map((el) => [el.dataset.status, el.querySelector('button').getAttribute('aria-expanded')]),
         example: JSON.parse(detail.querySelector('.openapi-response .openapi-example-value').innerText),
         methodColour: getComputedStyle(detail.querySelector('.openapi-method')).backgroundColor,
       };`,
    );
    assert.deepEqual(detail.tables, ["QUERY PARAMETERS"]);
    assert.deepEqual(detail.parameter.slice(0, 3), ["status", 'string\n"open" | "done"', "*"]);
    assert.deepEqual(detail.open, [
      ["200", "true"],
      ["400", "false"],
    ]);
    assert.deepEqual(detail.example, [{ id: 1, note: "string" }]);
    assert.equal(detail.methodColour, "rgb(73, 204, 144)");

    // The external reference stays a reference: drawn as any, never fetched.
    await click(app, await findBy(app, "return document.querySelector('.openapi-endpoint[data-key=\"post:/orders\"]');"));
    await waitUntil(() => app.execute("return document.querySelector('.openapi-request-body .openapi-schema-type')?.innerText === 'any';"), {
      message: "the unresolved body schema",
    });

    await typeInto(app, await findBy(app, "return document.querySelector('.openapi-search');"), "health");
    await waitUntil(async () => JSON.stringify(await keys(app)) === JSON.stringify(["get:/health"]), { message: "the search result" });

    await click(app, await findBy(app, "return [...document.querySelectorAll('.openapi-viewer .view-switch button')].find((el) => el.innerText === 'Tree');"));
    await waitUntil(() => app.execute("return document.querySelector('.openapi-viewer .data-tree')?.innerText.includes('Shop API') ?? false;"), {
      message: "the tree view",
    });
    assert.equal(await app.execute("return document.querySelector('.openapi-search');"), null);

    await click(app, await findBy(app, "return [...document.querySelectorAll('.openapi-viewer .view-switch button')].find((el) => el.innerText === 'Raw');"));
    await waitUntil(() => app.execute("return document.querySelector('.openapi-viewer .code-viewer')?.innerText.includes('title: Shop API') ?? false;"), {
      message: "the raw view",
    });
    assert.equal(await app.execute("return document.querySelector('.openapi-viewer .code-viewer code').className;"), "hljs language-yaml");

    assert.deepEqual(requests, [], "nothing was fetched for the description");
  });
});
