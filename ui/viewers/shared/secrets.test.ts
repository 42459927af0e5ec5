import { describe, expect, it } from "vitest";
import { isSecretEntry, isSecretKey, isSecretValue } from "./secrets";

describe("isSecretKey", () => {
  it.each([
    ["DB_PASSWORD", true],
    ["my-api-key", true],
    ["my_api_key_file", true],
    ["x-api-key", true],
    ["Authorization", true],
    ["apiKey", true],
    ["client_id", true],
    ["client-secret", true],
    ["public_key", true],
    ["user.password", true],
    ["token_type", true],
    ["spec/secrets/x", true],
    ["a__pwd", true],
    ["passwords", false],
    ["compass", false],
    ["bypass_mode", false],
    ["API.KEY", false],
    ["dbPassword", false],
    ["accessToken", false],
    ["port", false],
    ["", false],
  ])("%s -> %s", (key, expected) => {
    expect(isSecretKey(key)).toBe(expected);
  });
});

describe("isSecretValue", () => {
  const hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  it.each([
    ["a seven-character prefixed value", "ghp_abc", false],
    ["a GitHub token", "ghp_abcdefgh", true],
    ["a Stripe test key", "sk_test_4eC39Hq", true],
    ["a Bearer header", "Bearer abc.def", true],
    ["a lower-case bearer", "bearer abc.def", false],
    ["a JWT", "eyJhbGciOiJIUzI1NiJ9.e30.x", true],
    ["an AWS key id", "AKIAIOSFODNN7EXAMPLE", true],
    ["a hexadecimal hash", hash, true],
    ["a UUID with hyphens", "123e4567-e89b-12d3-a456-426614174000", true],
    ["a hash with a space", `${hash.slice(0, 20)} ${hash.slice(20)}`, false],
    ["a hash with a question mark", `${hash}?`, false],
    ["forty letters", "a".repeat(40), false],
    ["forty digits", "1".repeat(40), false],
    ["31 letters and digits", "a1".repeat(15) + "b", false],
    ["a plain sentence", "hello world, nice day", false],
    ["empty", "", false],
  ])("%s", (_name, value, expected) => {
    expect(isSecretValue(value)).toBe(expected);
  });
});

describe("isSecretEntry", () => {
  it.each([
    ["port", 8080, false],
    ["password", 1234, true],
    ["password", true, true],
    ["name", "ghp_abcdefgh", true],
    ["name", "plain", false],
    ["count", null, false],
  ])("%s = %s -> %s", (key, value, expected) => {
    expect(isSecretEntry(key, value)).toBe(expected);
  });
});
