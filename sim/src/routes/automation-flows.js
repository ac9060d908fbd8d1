import { HttpError, ok, validationError } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { automationOf } from "./automation-replies.js";
import { simulate } from "./automation-engine.js";

// Chatbot flows: the documents, copies, chats inside them, statistics and the simulator.
const MANAGE = { permission: "org.flow.manage" };
const SCHEDULES = ["always", "hours", "outside"];
const NODE_TYPES = ["message", "ask", "choice", "condition", "action", "end"];
const RANGES = { "7d": 7, "30d": 30, "90d": 90 };
const KEYS = [
  "name",
  "device_jid",
  "enabled",
  "schedule",
  "trigger",
  "escape",
  "escape_hint",
  "escape_hint_text",
  "escape_reply",
  "escape_after_hours",
  "nodes",
];

function flowsOf(ctx) {
  const all = automationOf(ctx).flows;
  all[ctx.org.id] ??= [];
  return all[ctx.org.id];
}

function flowIndex(ctx) {
  const index = flowsOf(ctx).findIndex((f) => f.id === ctx.params.id);
  if (index < 0) throw new HttpError(404, "Flow tidak ditemukan");
  return index;
}

function words(value, max, key, label, errors) {
  const list = Array.isArray(value) ? value : [];
  const out = [];
  for (const word of list) {
    const w = typeof word === "string" ? word.trim().toLowerCase() : "";
    if (w === "" || out.includes(w)) continue;
    if (w.length > 50) errors[key] = [`${label} maksimal 50 karakter.`];
    out.push(w);
  }
  if (out.length > max) errors[key] = [`${label} maksimal ${max} kata.`];
  return out;
}

function limited(body, key, max, label, errors) {
  const value = body[key] ?? "";
  if (typeof value !== "string") errors[key] = [`${label} harus berupa teks.`];
  else if (value.length > max) errors[key] = [`${label} maksimal ${max} karakter.`];
  return typeof value === "string" ? value : "";
}

function checkNodes(nodes, errors) {
  if (!Array.isArray(nodes) || nodes.length === 0) {
    errors.nodes = ["Flow butuh minimal satu langkah."];
    return [];
  }
  const ids = new Set();
  nodes.forEach((node, i) => {
    if (!node || typeof node.id !== "string" || node.id === "" || ids.has(node.id)) {
      errors[`nodes.${i}.id`] = ["Id langkah kosong atau kembar."];
    } else ids.add(node.id);
    if (!NODE_TYPES.includes(node?.type))
      errors[`nodes.${i}.type`] = ["Jenis langkah tidak dikenal."];
    if (typeof node?.text === "string" && node.text.length > 4096) {
      errors[`nodes.${i}.text`] = ["Teks maksimal 4096 karakter."];
    }
    if (node?.type === "choice") {
      const n = Array.isArray(node.options) ? node.options.length : 0;
      if (n < 2 || n > 9) errors[`nodes.${i}.options`] = ["Pilihan harus 2 sampai 9."];
    }
  });
  return structuredClone(nodes);
}

// The stored document from a request body; keys the service does not know are kept.
function flowFrom(ctx, body, previous = {}) {
  const errors = {};
  const name = limited(body, "name", 100, "Nama flow", errors);
  if (name.trim() === "") errors.name = ["Nama flow wajib diisi."];
  const trigger = words(body.trigger, 10, "trigger", "Kata pemicu", errors);
  if (trigger.length === 0) errors.trigger = ["Isi minimal satu kata pemicu."];
  const escape = words(body.escape, 5, "escape", "Kata keluar", errors);
  const deviceJid = typeof body.device_jid === "string" ? body.device_jid : "";
  if (
    deviceJid !== "" &&
    !ctx.store.db.devices.some((d) => d.org_id === ctx.org.id && d.jid === deviceJid)
  ) {
    errors.device_jid = ["Perangkat tidak ditemukan."];
  }
  const doc = {
    ...previous,
    ...body,
    name,
    device_jid: deviceJid,
    enabled: body.enabled !== false,
    schedule: SCHEDULES.includes(body.schedule) ? body.schedule : "always",
    trigger,
    escape,
    escape_hint: Boolean(body.escape_hint),
    escape_hint_text: limited(body, "escape_hint_text", 500, "Kalimat petunjuk", errors),
    escape_reply: limited(body, "escape_reply", 1000, "Balasan", errors),
    escape_after_hours: limited(body, "escape_after_hours", 1000, "Balasan", errors),
    nodes: checkNodes(body.nodes, errors),
    updated_at: new Date().toISOString(),
  };
  if (Object.keys(errors).length > 0) throw validationError(errors);
  delete doc.id;
  return doc;
}

function listFlows(ctx) {
  return ok(structuredClone(flowsOf(ctx)));
}

function nextId(ctx) {
  const automation = automationOf(ctx);
  automation.seq += 1;
  return `f${automation.seq}`;
}

function createFlow(ctx) {
  const saved = { id: nextId(ctx), ...flowFrom(ctx, readJson(ctx)) };
  flowsOf(ctx).push(saved);
  return ok(structuredClone(saved));
}

function updateFlow(ctx) {
  const list = flowsOf(ctx);
  const index = flowIndex(ctx);
  const { id, ...previous } = list[index];
  list[index] = { id, ...flowFrom(ctx, readJson(ctx), previous) };
  return ok(structuredClone(list[index]));
}

function deleteFlow(ctx) {
  const list = flowsOf(ctx);
  const [gone] = list.splice(flowIndex(ctx), 1);
  delete automationOf(ctx).live[gone.id];
  return ok(null);
}

function duplicateFlow(ctx) {
  const list = flowsOf(ctx);
  const source = list[flowIndex(ctx)];
  const copy = {
    ...structuredClone(source),
    id: nextId(ctx),
    name: `${source.name} (salinan)`.slice(0, 100),
    enabled: false,
    updated_at: new Date().toISOString(),
  };
  list.push(copy);
  return ok(structuredClone(copy));
}

function liveCount(ctx) {
  const flow = flowsOf(ctx)[flowIndex(ctx)];
  return ok({ live: automationOf(ctx).live[flow.id] ?? 0 });
}

function rangeDays(ctx) {
  const range = ctx.query.get("range") ?? "30d";
  const days = RANGES[range];
  if (!days) throw validationError({ range: ["Rentang harus 7d, 30d atau 90d."] });
  return days;
}

// The 30-day figures scaled to the range.
function statsFor(ctx, flow, days) {
  const base = automationOf(ctx).stats[flow.id];
  const scale = (n) => Math.round((n * days) / 30);
  if (!base) {
    return { started: 0, completed: 0, to_agent: 0, abandoned: 0, in_progress: 0, drop_off: [] };
  }
  const started = scale(base.started);
  const completed = scale(base.completed);
  const toAgent = scale(base.to_agent);
  const abandoned = scale(base.abandoned);
  return {
    started,
    completed,
    to_agent: toAgent,
    abandoned,
    // Whatever is not finished one way or another is still inside, so the parts add up.
    in_progress: Math.max(0, started - completed - toAgent - abandoned),
    drop_off: base.drop_off
      .map((d) => ({
        node_id: d.node_id,
        abandoned: scale(d.abandoned),
        escaped: scale(d.escaped),
      }))
      .filter((d) => d.abandoned + d.escaped > 0),
  };
}

function flowStats(ctx) {
  const days = rangeDays(ctx);
  return ok(statsFor(ctx, flowsOf(ctx)[flowIndex(ctx)], days));
}

function allFlowStats(ctx) {
  const days = rangeDays(ctx);
  return ok(
    flowsOf(ctx).map((flow) => {
      const { drop_off: _, ...figures } = statsFor(ctx, flow, days);
      return { flow_id: flow.id, name: flow.name, enabled: flow.enabled, ...figures };
    }),
  );
}

function simulateFlow(ctx) {
  const body = readJson(ctx);
  if (typeof body.text !== "string") throw validationError({ text: ["Pesan wajib diisi."] });
  if (!Array.isArray(body.nodes)) throw validationError({ nodes: ["Langkah flow wajib dikirim."] });
  if (body.state !== null && body.state !== undefined && typeof body.state !== "object") {
    throw validationError({ state: ["State tidak valid."] });
  }
  return ok(simulate(body, body.state ?? null, body.text));
}

export function flowRoutes({ http: router }) {
  router.post("/api/org/flows/simulate", simulateFlow, MANAGE);
  router.get("/api/org/flows", listFlows, MANAGE);
  router.post("/api/org/flows", createFlow, MANAGE);
  router.put("/api/org/flows/:id", updateFlow, MANAGE);
  router.delete("/api/org/flows/:id", deleteFlow, MANAGE);
  router.post("/api/org/flows/:id/duplicate", duplicateFlow, MANAGE);
  router.get("/api/org/flows/:id/live", liveCount, MANAGE);
  router.get("/api/org/flows/:id/stats", flowStats, MANAGE);
  router.get("/api/org/flow-stats", allFlowStats, { permission: "org.flow.manage" });
}
