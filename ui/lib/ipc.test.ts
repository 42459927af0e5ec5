import { afterEach, describe, expect, it, vi } from "vitest";
import { CHANNEL_UNAVAILABLE, invoke, listen } from "./ipc";
import { installFakeChannel, removeFakeChannel, settle } from "./testing/bridge";

afterEach(() => {
  vi.useRealTimers();
  removeFakeChannel();
});

describe("invoke", () => {
  it("posts the JSON argument object to the command's URL and resolves with the reply", async () => {
    const channel = installFakeChannel("main", { read_file_content: () => "# Title" });
    await expect(invoke("read_file_content", { path: "/a b/ü.md" })).resolves.toBe("# Title");
    const fetchMock = vi.mocked(fetch);
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe("ipc://localhost/read_file_content");
    expect(init.method).toBe("POST");
    expect(init.body).toBe('{"path":"/a b/ü.md"}');
    expect((init.headers as Record<string, string>)["Content-Type"]).toBe("application/json");
    expect(channel.calls[0].args).toEqual({ path: "/a b/ü.md" });
  });

  it("encodes the command name into the URL path", async () => {
    installFakeChannel();
    await invoke("plugin:dialog|open", { options: {} });
    expect(vi.mocked(fetch).mock.calls[0][0]).toBe("ipc://localhost/plugin%3Adialog%7Copen");
  });

  it("sends an empty object without arguments and resolves null for commands without a value", async () => {
    installFakeChannel();
    await expect(invoke("get_window_bounds")).resolves.toBeNull();
    expect((vi.mocked(fetch).mock.calls[0][1] as RequestInit).body).toBe("{}");
  });

  it("writes maps as objects and byte arrays as number arrays, leaving undefined members out", async () => {
    const channel = installFakeChannel();
    await invoke("x", { m: new Map([["a", 1]]), bytes: new Uint8Array([1, 2, 255]), gone: undefined });
    expect(channel.calls[0].args).toEqual({ m: { a: 1 }, bytes: [1, 2, 255] });
  });

  it("sends binary arguments as raw bytes, never as a Blob", async () => {
    installFakeChannel();
    await invoke("plugin:fs|write_file", new Uint8Array([7, 8, 9]));
    const init = vi.mocked(fetch).mock.calls[0][1] as RequestInit;
    expect(init.body).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(init.body as ArrayBuffer)]).toEqual([7, 8, 9]);
    expect((init.headers as Record<string, string>)["Content-Type"]).toBe("application/octet-stream");
  });

  it("passes request headers along", async () => {
    const channel = installFakeChannel();
    await invoke("plugin:x|y", {}, { headers: { "X-Extra": "1" } });
    expect(channel.calls[0].headers["X-Extra"]).toBe("1");
  });

  it("rejects with the error text as a plain string", async () => {
    installFakeChannel("main", {
      read_file_content: () => {
        throw "Failed to read file: No such file or directory (os error 2)";
      },
    });
    const error = await invoke("read_file_content", { path: "/nope" }).catch((e: unknown) => e);
    expect(error).toBe("Failed to read file: No such file or directory (os error 2)");
    expect(typeof error).toBe("string");
  });

  it.each([
    [500, "", "Command x failed with status 500"],
    [400, '{"code":1}', '{"code":1}'],
  ])("rejects with a text for a status %i reply %j", async (status, body, expected) => {
    installFakeChannel();
    vi.mocked(fetch).mockResolvedValueOnce(new Response(body, { status }));
    await expect(invoke("x")).rejects.toBe(expected);
  });

  it("rejects with a string when the request itself fails", async () => {
    installFakeChannel();
    vi.mocked(fetch).mockRejectedValueOnce(new TypeError("Load failed"));
    await expect(invoke("x")).rejects.toBe("Load failed");
  });

  it("rejects with a text when the reply breaks off while it is read", async () => {
    installFakeChannel();
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(new TextEncoder().encode('"# Ti'));
        controller.error(new TypeError("Load failed"));
      },
    });
    vi.mocked(fetch).mockResolvedValueOnce(new Response(body, { status: 200 }));
    await expect(invoke("read_file_content", { path: "/a.md" })).rejects.toBe("Load failed");
  });

  it("queues calls made before the bridge exists and sends them in order once it does", async () => {
    const channel = installFakeChannel();
    const bridge = channel.bridge;
    delete window.__ZUNTA__;
    const order: string[] = [];
    const first = invoke("first").then(() => order.push("first"));
    const second = invoke("second").then(() => order.push("second"));
    await settle(3);
    expect(channel.calls).toHaveLength(0);
    window.__ZUNTA__ = bridge;
    // A call made now still waits behind the queued ones.
    const third = invoke("third").then(() => order.push("third"));
    await Promise.all([first, second, third]);
    expect(channel.calls.map((c) => c.cmd)).toEqual(["first", "second", "third"]);
    expect(order).toEqual(["first", "second", "third"]);
  });

  it("rejects queued calls when the page has loaded and no bridge appears", async () => {
    vi.useFakeTimers();
    installFakeChannel();
    delete window.__ZUNTA__;
    const call = invoke("x");
    const outcome = call.catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(6000);
    await expect(outcome).resolves.toBe(CHANNEL_UNAVAILABLE);
  });
});

describe("listen", () => {
  it("subscribes through the shell and delivers this window's events by name", async () => {
    const channel = installFakeChannel("main", { "plugin:event|listen": () => 42 });
    const seen: unknown[] = [];
    const unlisten = await listen<string[]>("fs-changed", (e) => seen.push(e));
    expect(channel.calls[0]).toMatchObject({ cmd: "plugin:event|listen", args: { event: "fs-changed" } });
    channel.emit("fs-changed", ["/p/a.md"]);
    channel.emit("zunta://move", { x: 1, y: 2 });
    expect(seen).toEqual([{ event: "fs-changed", id: 42, payload: ["/p/a.md"] }]);

    unlisten();
    await settle();
    expect(channel.calls[1]).toMatchObject({
      cmd: "plugin:event|unlisten",
      args: { event: "fs-changed", eventId: 42 },
    });
    channel.emit("fs-changed", ["/p/b.md"]);
    expect(seen).toHaveLength(1);
    unlisten();
    await settle();
    expect(channel.calls).toHaveLength(2);
  });

  it("drains events the shell queued before the page took over", async () => {
    const channel = installFakeChannel("main", { "plugin:event|listen": () => 1 });
    channel.bridge.pending!.push(["zunta://resize", { width: 800, height: 600 }]);
    const sizes: unknown[] = [];
    await listen("zunta://resize", (e) => sizes.push(e.payload));
    expect(sizes).toEqual([{ width: 800, height: 600 }]);
    expect(channel.bridge.pending).toEqual([]);
  });

  it("delivers to every listener of the event, and one failing handler does not stop the others", async () => {
    const channel = installFakeChannel("main", { "plugin:event|listen": () => 1 });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const seen: string[] = [];
    await listen("fs-changed", () => {
      throw new Error("boom");
    });
    await listen("fs-changed", () => seen.push("second"));
    channel.emit("fs-changed", []);
    expect(seen).toEqual(["second"]);
    expect(errors).toHaveBeenCalled();
    errors.mockRestore();
  });

  it("rejects and registers nothing when the subscription is refused", async () => {
    const channel = installFakeChannel("main", {
      "plugin:event|listen": () => {
        throw "Command plugin:event|listen not allowed by ACL";
      },
    });
    const handler = vi.fn();
    await expect(listen("fs-changed", handler)).rejects.toBe("Command plugin:event|listen not allowed by ACL");
    channel.emit("fs-changed", []);
    expect(handler).not.toHaveBeenCalled();
  });
});
