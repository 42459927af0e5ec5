// A description whose references multiply, for the tests of bounded expansion.

/** Six schemas, each an allOf of 60 references to the next: 60^4 copies below the components alone. */
export function referenceBomb({ levels = 6, width = 60, componentsFirst = false, endpoints = 1 } = {}): string {
  const schemas: Record<string, unknown> = {};
  for (let i = 0; i < levels - 1; i++) {
    schemas[`S${i}`] = { allOf: Array.from({ length: width }, () => ({ $ref: `#/components/schemas/S${i + 1}` })) };
  }
  schemas[`S${levels - 1}`] = { type: "object", properties: { id: { type: "integer" } } };
  const components = { schemas: { ...schemas, Small: { type: "object", properties: { name: { type: "string" } } } } };
  const returning = (name: string) => ({
    get: { responses: { "200": { description: "ok", content: { "application/json": { schema: { $ref: `#/components/schemas/${name}` } } } } } },
  });
  const paths: Record<string, unknown> = {};
  for (let i = 0; i < endpoints; i++) paths[`/bomb${i}`] = returning("S0");
  paths["/small"] = returning("Small");
  const doc = componentsFirst ? { openapi: "3.0.0", components, paths } : { openapi: "3.0.0", paths, components };
  return JSON.stringify(doc);
}
