import { readYaml } from "../datatree/yamlSource";
import { extensionOf } from "../../formats/fileTypes";

/** The operation keys of a path item, in the order endpoints are listed. */
export const HTTP_METHODS = ["get", "post", "put", "delete", "patch", "head", "options", "trace"] as const;
export type HttpMethod = (typeof HTTP_METHODS)[number];

export type JsonObject = Record<string, unknown>;
/** A schema after reference resolution: the document's own object, or a loop marker. */
export type SchemaObject = JsonObject;

export interface ApiInfo {
  title: string;
  version: string;
  description?: string;
  contact?: unknown;
  license?: unknown;
}

export interface ServerEntry {
  url: string;
  description?: string;
}

export interface SecuritySchemeEntry {
  type: string;
  name?: string;
  in?: string;
  scheme?: string;
  bearerFormat?: string;
  description?: string;
}

export interface MediaTypeEntry {
  schema?: SchemaObject;
  example?: unknown;
  examples?: unknown;
}

export type MediaContent = Record<string, MediaTypeEntry>;

export interface ApiParameter {
  name: string;
  in: string;
  required: boolean;
  description?: string;
  schema?: SchemaObject;
  example?: unknown;
}

export interface ApiRequestBody {
  description?: string;
  required: boolean;
  content: MediaContent;
}

export interface ApiResponse {
  statusCode: string;
  description?: string;
  content?: MediaContent;
}

export interface ApiEndpoint {
  path: string;
  method: HttpMethod;
  operationId?: string;
  summary?: string;
  description?: string;
  tags: string[];
  deprecated: boolean;
  parameters: ApiParameter[];
  requestBody?: ApiRequestBody;
  responses: ApiResponse[];
}

export interface TagGroup {
  name: string;
  endpoints: ApiEndpoint[];
}

export interface OpenApiModel {
  version: string;
  info: ApiInfo;
  servers: ServerEntry[];
  securitySchemes: Record<string, SecuritySchemeEntry>;
  endpoints: ApiEndpoint[];
  tags: TagGroup[];
  /** Some references were left unresolved: the document expands beyond the budget. */
  cut?: true;
}

export const CIRCULAR_REF = "$circularRef";

export const endpointKey = (endpoint: Pick<ApiEndpoint, "method" | "path">) => `${endpoint.method}:${endpoint.path}`;

export function isObject(value: unknown): value is JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

// Only own members count: a name such as "constructor" or "__proto__" in a pointer or a
// document must never reach the prototype chain.
function own(value: unknown, name: string): unknown {
  return value !== null && typeof value === "object" && Object.hasOwn(value, name) ? (value as JsonObject)[name] : undefined;
}

const present = (value: unknown) => value !== undefined && value !== null;

function text(value: unknown): string | undefined {
  if (!present(value)) return undefined;
  const converted = String(value);
  return converted === "" ? undefined : converted;
}

/** A member that the model walks into: missing is empty, anything but an object is an error. */
function walked(value: unknown, what: string): JsonObject {
  if (!present(value)) return {};
  if (!isObject(value)) throw new Error(`${what} is not an object`);
  return value;
}

const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** The value a local pointer designates in the root document, or undefined. */
export function lookupJsonPointer(pointer: string, root: unknown): unknown {
  const rest = pointer.startsWith("#/") ? pointer.slice(2) : pointer;
  let current: unknown = root;
  for (const segment of rest.split("/")) {
    if (current === null || typeof current !== "object") return undefined;
    current = own(current, segment);
  }
  return current;
}

const RESOLVE_DEPTH_LIMIT = 12;

/**
 * Nodes that reference expansion may build for one document. Every reference is
 * expanded into a copy of its own, so references to references multiply: six
 * schemas that each combine 60 references to the next would need 60^5 copies.
 */
export const EXPANSION_BUDGET = 20_000;

/** A reference left unresolved because the document's expansion budget was spent; it keeps its `$ref`. */
export const CUT_REF = "$cutRef";

interface Expansion {
  root: unknown;
  /** Nodes that expansion may still build. */
  left: number;
  /** A reference was left unresolved for want of budget. */
  cut: boolean;
  /** The references being expanded on the way from the top to the current value, innermost last. */
  resolving: string[];
  /** Pointer targets already looked up; undefined for a pointer that finds nothing. */
  targets: Map<string, unknown>;
}

function targetOf(ref: string, walk: Expansion): unknown {
  if (walk.targets.has(ref)) return walk.targets.get(ref);
  const target = lookupJsonPointer(ref, walk.root);
  walk.targets.set(ref, target);
  return target;
}

function resolveAt(value: unknown, walk: Expansion, depth: number): unknown {
  if (depth > RESOLVE_DEPTH_LIMIT || value === null || typeof value !== "object") return value;
  // Copies made inside an expanded reference are what the budget counts; the document's own nodes are copied once each.
  if (walk.resolving.length > 0) walk.left--;
  if (Array.isArray(value)) return value.map((element) => resolveAt(element, walk, depth));
  const ref = own(value, "$ref");
  if (typeof ref === "string") {
    if (walk.resolving.includes(ref)) return { [CIRCULAR_REF]: ref.slice(ref.lastIndexOf("/") + 1) };
    const target = targetOf(ref, walk);
    if (target === undefined) return value;
    if (walk.left <= 0) {
      walk.cut = true;
      return { $ref: ref, [CUT_REF]: true };
    }
    walk.resolving.push(ref);
    try {
      return resolveAt(target, walk, depth + 1);
    } finally {
      walk.resolving.pop();
    }
  }
  // fromEntries defines members, so a member named "__proto__" stays an ordinary member.
  return Object.fromEntries(Object.entries(value).map(([name, member]) => [name, resolveAt(member, walk, depth + 1)]));
}

const expansion = (root: unknown, budget: number): Expansion => ({ root, left: budget, cut: false, resolving: [], targets: new Map() });

interface Resolved {
  value: unknown;
  /** Some references were left unresolved: the expansion budget was spent. */
  cut: boolean;
}

function resolveWithin(value: unknown, root: unknown, budget: number): Resolved {
  const walk = expansion(root, budget);
  return { value: resolveAt(value, walk, 0), cut: walk.cut };
}

/**
 * A copy of the value with local references replaced by what they point to;
 * loops become markers, and past the budget references stay unresolved.
 */
export function resolveLocalRefs(value: unknown, root: unknown, budget: number = EXPANSION_BUDGET): unknown {
  return resolveWithin(value, root, budget).value;
}

// The paths are what the viewer shows, so their references are expanded before
// those of the other members spend the budget; the members keep their order.
function resolveDocument(document: JsonObject): Resolved {
  if (typeof own(document, "$ref") === "string") return resolveWithin(document, document, EXPANSION_BUDGET);
  const walk = expansion(document, EXPANSION_BUDGET);
  const names = Object.keys(document);
  const resolved = new Map<string, unknown>();
  for (const name of [...names.filter((n) => n === "paths"), ...names.filter((n) => n !== "paths")]) {
    resolved.set(name, resolveAt(own(document, name), walk, 1));
  }
  return { value: Object.fromEntries(names.map((name) => [name, resolved.get(name)])), cut: walk.cut };
}

function normalizeInfo(document: JsonObject): ApiInfo {
  const info = own(document, "info");
  return {
    title: present(own(info, "title")) ? String(own(info, "title")) : "Untitled API",
    version: present(own(info, "version")) ? String(own(info, "version")) : "",
    description: text(own(info, "description")),
    contact: own(info, "contact"),
    license: own(info, "license"),
  };
}

function securityScheme(definition: unknown, swagger: boolean): SecuritySchemeEntry {
  const type = present(own(definition, "type")) ? String(own(definition, "type")) : "";
  return {
    type,
    name: text(own(definition, "name")),
    in: text(own(definition, "in")),
    scheme: swagger ? (type === "basic" ? "basic" : text(own(definition, "flow"))) : text(own(definition, "scheme")),
    bearerFormat: swagger ? undefined : text(own(definition, "bearerFormat")),
    description: text(own(definition, "description")),
  };
}

function securitySchemes(definitions: unknown, swagger: boolean, what: string): Record<string, SecuritySchemeEntry> {
  return Object.fromEntries(Object.entries(walked(definitions, what)).map(([name, definition]) => [name, securityScheme(definition, swagger)]));
}

export function normalizeMediaContent(content: unknown): MediaContent | undefined {
  if (!isObject(content)) return undefined;
  return Object.fromEntries(
    Object.entries(content).map(([mediaType, entry]) => {
      const schema = own(entry, "schema");
      return [mediaType, { schema: isObject(schema) ? schema : undefined, example: own(entry, "example"), examples: own(entry, "examples") }];
    }),
  );
}

const parameterIn = (parameter: JsonObject) => text(own(parameter, "in")) ?? "query";
const parameterName = (parameter: JsonObject) => (present(own(parameter, "name")) ? String(own(parameter, "name")) : "");

/** Path-item parameters overridden (same name and location) or extended by the operation's own. */
function mergedParameters(pathItem: JsonObject, operation: JsonObject, where: string): JsonObject[] {
  const merged: JsonObject[] = [];
  const add = (parameter: unknown, index: number, list: string) => {
    const entry = walked(parameter, `${where} ${list} parameter ${index}`);
    const at = merged.findIndex((other) => parameterName(other) === parameterName(entry) && parameterIn(other) === parameterIn(entry));
    if (at >= 0) merged[at] = entry;
    else merged.push(entry);
  };
  listOf(own(pathItem, "parameters")).forEach((parameter, index) => add(parameter, index, "path"));
  listOf(own(operation, "parameters")).forEach((parameter, index) => add(parameter, index, "operation"));
  return merged;
}

function apiParameter(parameter: JsonObject, schema: SchemaObject | undefined): ApiParameter {
  return {
    name: parameterName(parameter),
    in: parameterIn(parameter),
    required: Boolean(own(parameter, "required")),
    description: text(own(parameter, "description")),
    schema,
    example: own(parameter, "example"),
  };
}

interface Operation {
  path: string;
  method: HttpMethod;
  pathItem: JsonObject;
  operation: JsonObject;
  where: string;
}

/** Every operation of the document: paths in document order, methods in list order. */
function operationsOf(document: JsonObject): Operation[] {
  const operations: Operation[] = [];
  for (const [path, item] of Object.entries(walked(own(document, "paths"), "paths"))) {
    const pathItem = walked(item, `path ${path}`);
    for (const method of HTTP_METHODS) {
      const operation = own(pathItem, method);
      if (!operation) continue;
      const where = `${method.toUpperCase()} ${path}`;
      operations.push({ path, method, pathItem, operation: walked(operation, where), where });
    }
  }
  return operations;
}

function endpointBase({ path, method, operation }: Operation) {
  return {
    path,
    method,
    operationId: text(own(operation, "operationId")),
    summary: text(own(operation, "summary")),
    description: text(own(operation, "description")),
    tags: listOf(own(operation, "tags")).map((tag) => String(tag)),
    deprecated: Boolean(own(operation, "deprecated")),
  };
}

function responseEntries(operation: Operation): [string, JsonObject][] {
  return Object.entries(walked(own(operation.operation, "responses"), `${operation.where} responses`)).map(([code, response]) => [
    code,
    walked(response, `${operation.where} response ${code}`),
  ]);
}

export function normalizeOpenApi3(document: JsonObject, version: string): OpenApiModel {
  const servers = listOf(own(document, "servers")).map((server) => ({
    url: present(own(server, "url")) ? String(own(server, "url")) : "",
    description: text(own(server, "description")),
  }));
  const components = walked(own(document, "components"), "components");
  const endpoints = operationsOf(document).map((operation): ApiEndpoint => {
    const parameters = mergedParameters(operation.pathItem, operation.operation, operation.where).map((parameter) => {
      const schema = own(parameter, "schema");
      return apiParameter(parameter, isObject(schema) ? schema : undefined);
    });
    const body = own(operation.operation, "requestBody");
    const requestBody = body
      ? {
          description: text(own(body, "description")),
          required: Boolean(own(body, "required")),
          content: normalizeMediaContent(own(body, "content")) ?? {},
        }
      : undefined;
    const responses = responseEntries(operation).map(([statusCode, response]) => ({
      statusCode,
      description: text(own(response, "description")),
      content: normalizeMediaContent(own(response, "content")),
    }));
    return { ...endpointBase(operation), parameters, requestBody, responses };
  });
  return {
    version,
    info: normalizeInfo(document),
    servers,
    securitySchemes: securitySchemes(own(components, "securitySchemes"), false, "components.securitySchemes"),
    endpoints,
    tags: groupEndpointsByTag(endpoints),
  };
}

const JSON_MEDIA = ["application/json"];
const mediaTypes = (list: unknown, fallback: string[]) => (Array.isArray(list) ? list.map((type) => String(type)) : fallback);

export function normalizeSwagger2(document: JsonObject): OpenApiModel {
  const host = present(own(document, "host")) ? String(own(document, "host")) : "localhost";
  const basePath = present(own(document, "basePath")) ? String(own(document, "basePath")) : "/";
  const schemes = Array.isArray(own(document, "schemes")) ? (own(document, "schemes") as unknown[]) : ["https"];
  const produces = mediaTypes(own(document, "produces"), JSON_MEDIA);
  const consumes = mediaTypes(own(document, "consumes"), JSON_MEDIA);
  const endpoints = operationsOf(document).map((operation): ApiEndpoint => {
    let requestBody: ApiRequestBody | undefined;
    const parameters: ApiParameter[] = [];
    for (const parameter of mergedParameters(operation.pathItem, operation.operation, operation.where)) {
      const location = parameterIn(parameter);
      const schema = own(parameter, "schema");
      if (location === "body") {
        const example = own(parameter, "example") !== undefined ? own(parameter, "example") : own(schema, "example");
        const entry = { schema: isObject(schema) ? schema : undefined, example };
        requestBody = {
          description: text(own(parameter, "description")),
          required: Boolean(own(parameter, "required")),
          content: Object.fromEntries(mediaTypes(own(operation.operation, "consumes"), consumes).map((type) => [type, { ...entry }])),
        };
      } else if (location !== "formData") {
        const ownSchema = isObject(schema)
          ? schema
          : { type: text(own(parameter, "type")), format: text(own(parameter, "format")), enum: own(parameter, "enum") };
        parameters.push(apiParameter(parameter, ownSchema));
      }
    }
    const responseTypes = mediaTypes(own(operation.operation, "produces"), produces);
    const responses = responseEntries(operation).map(([statusCode, response]): ApiResponse => {
      const schema = own(response, "schema");
      const examples = own(response, "examples");
      return {
        statusCode,
        description: text(own(response, "description")),
        content: isObject(schema)
          ? Object.fromEntries(responseTypes.map((type) => [type, { schema, example: own(examples, type) }]))
          : undefined,
      };
    });
    return { ...endpointBase(operation), parameters, requestBody, responses };
  });
  return {
    version: "2.0",
    info: normalizeInfo(document),
    servers: schemes.map((scheme) => ({ url: `${String(scheme)}://${host}${basePath}` })),
    securitySchemes: securitySchemes(own(document, "securityDefinitions"), true, "securityDefinitions"),
    endpoints,
    tags: groupEndpointsByTag(endpoints),
  };
}

/** Endpoints by tag, in order of first mention; untagged ones under "default". */
export function groupEndpointsByTag(endpoints: ApiEndpoint[]): TagGroup[] {
  const groups = new Map<string, TagGroup>();
  for (const endpoint of endpoints) {
    for (const tag of endpoint.tags.length > 0 ? endpoint.tags : ["default"]) {
      let group = groups.get(tag);
      if (!group) {
        group = { name: tag, endpoints: [] };
        groups.set(tag, group);
      }
      if (!group.endpoints.includes(endpoint)) group.endpoints.push(endpoint);
    }
  }
  return [...groups.values()];
}

const BOM = "\uFEFF";

/** The model of an OpenAPI 3.x or Swagger 2.0 text; throws when the text or its structure is unusable. */
export function parseOpenApiDocument(content: string, extension: string): OpenApiModel {
  // A file read with its UTF-8 byte-order mark is still the same JSON document.
  const source = content.startsWith(BOM) ? content.slice(1) : content;
  const parsed: unknown = extension.toLowerCase() === "json" ? JSON.parse(source) : readYaml(source);
  if (!isObject(parsed)) throw new Error("The document is not an object");
  const resolved = resolveDocument(parsed);
  const document = resolved.value;
  if (!isObject(document)) throw new Error("The document is not an object");
  const openapi = own(document, "openapi");
  const model = openapi ? normalizeOpenApi3(document, String(openapi).startsWith("3.1") ? "3.1" : "3.0") : normalizeSwagger2(document);
  return resolved.cut ? { ...model, cut: true } : model;
}

/** The notation a description is read in: JSON for a ".json" file, YAML for anything else. */
export function sourceFormatOf(fileName: string): "json" | "yaml" {
  return extensionOf(fileName) === "json" ? "json" : "yaml";
}

const EXAMPLE_DEPTH_LIMIT = 6;

const STRING_SAMPLES: Record<string, string> = {
  "date-time": "2026-01-15T10:30:00Z",
  date: "2026-01-15",
  email: "user@example.com",
  uri: "https://example.com",
  url: "https://example.com",
  uuid: "550e8400-e29b-41d4-a716-446655440000",
  hostname: "example.com",
  ipv4: "192.168.1.1",
  ipv6: "::1",
  byte: "U3dhZ2dlcg==",
  binary: "<binary>",
  password: "********",
};

const nonEmptyList = (value: unknown): unknown[] | undefined => (Array.isArray(value) && value.length > 0 ? value : undefined);

interface ExampleWalk {
  /** Schemas the example may still visit: a schema shared by many members is visited once per use. */
  left: number;
}

function objectExample(properties: unknown, depth: number, walk: ExampleWalk): JsonObject {
  if (!isObject(properties)) return {};
  return Object.fromEntries(Object.entries(properties).map(([name, property]) => [name, exampleAt(property, depth + 1, walk)]));
}

function exampleAt(schema: unknown, depth: number, walk: ExampleWalk): unknown {
  if (!isObject(schema) || depth > EXAMPLE_DEPTH_LIMIT || walk.left <= 0) return null;
  walk.left--;
  if (own(schema, "example") !== undefined) return own(schema, "example");
  if (own(schema, "default") !== undefined) return own(schema, "default");
  const choices = nonEmptyList(own(schema, "enum"));
  if (choices) return choices[0];
  const allOf = nonEmptyList(own(schema, "allOf"));
  if (allOf) {
    const members = allOf.map((member) => exampleAt(member, depth + 1, walk)).filter(isObject);
    // Later members overwrite earlier ones; fromEntries keeps a "__proto__" name an ordinary member.
    const merged = Object.fromEntries(members.flatMap((example) => Object.entries(example)));
    return Object.keys(merged).length > 0 ? merged : null;
  }
  const alternatives = nonEmptyList(own(schema, "oneOf")) ?? nonEmptyList(own(schema, "anyOf"));
  if (alternatives) return exampleAt(alternatives[0], depth + 1, walk);
  const properties = own(schema, "properties");
  switch (own(schema, "type")) {
    case "string": {
      const sample = own(STRING_SAMPLES, String(own(schema, "format")));
      return sample ?? "string";
    }
    case "integer":
    case "number":
      return own(schema, "minimum") !== undefined ? own(schema, "minimum") : 0;
    case "boolean":
      return true;
    case "array": {
      const items = own(schema, "items");
      if (items === undefined) return [];
      const item = exampleAt(items, depth + 1, walk);
      return item === null ? [] : [item];
    }
    case "object":
      return objectExample(properties, depth, walk);
    default:
      return properties !== undefined ? objectExample(properties, depth, walk) : null;
  }
}

/** A sample value for a schema: its own example, default or first enum value, else one built from its type. */
export function generateSchemaExample(schema: unknown): unknown {
  return exampleAt(schema, 0, { left: EXPANSION_BUDGET });
}
