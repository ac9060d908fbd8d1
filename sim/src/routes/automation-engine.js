// The flow interpreter behind the simulation endpoint: walks a flow document from a
// customer's message and the conversation's state, and tells what the bot did.
//
// State (sent back unchanged by the page): {node_id, vars, hinted}; null when no flow runs.

const DEFAULT_HINT = "Ketik {{kata}} kapan saja untuk bicara dengan tim kami.";
const DEFAULT_ESCAPE_REPLY = "Baik, saya sambungkan ke tim kami ya. Mohon tunggu sebentar 🙏";
// Steps walked without waiting for the customer before the run is stopped as a loop.
export const LOOP_LIMIT = 100;

const VALIDATORS = {
  text: () => true,
  number: (v, node) => {
    if (!/^-?\d+(?:[.,]\d+)?$/.test(v)) return false;
    const n = Number(v.replace(",", "."));
    return n >= (node.min ?? 0) && (!(node.max > 0) || n <= node.max);
  },
  email: (v) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(v),
  phone: (v) => /^(\+?62|0)8\d{7,12}$/.test(v.replace(/[\s-]/g, "")),
  date: (v) => {
    const m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(v);
    if (!m) return false;
    const [day, month, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
    const date = new Date(Date.UTC(year, month - 1, day));
    return date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
  },
};

function fill(text, vars) {
  return String(text ?? "").replace(/\{\{\s*(\w+)\s*\}\}/g, (_, name) =>
    vars[name] === undefined ? "" : String(vars[name]),
  );
}

function hintLine(flow) {
  const words = (flow.escape ?? []).filter((w) => typeof w === "string" && w !== "");
  if (!flow.escape_hint || words.length === 0) return "";
  const text = flow.escape_hint_text?.trim() ? flow.escape_hint_text : DEFAULT_HINT;
  return text.replace(/\{\{\s*kata\s*\}\}/g, words.map((w) => `*${w}*`).join(" atau "));
}

function menuText(node, vars) {
  const lines = (node.options ?? []).map((o, i) => `${i + 1}. ${o.label ?? ""}`);
  return [fill(node.text, vars), ...lines].filter((l) => l !== "").join("\n");
}

function compare(op, left, right) {
  const a = Number(left);
  const b = Number(right);
  const numeric = left !== "" && right !== "" && Number.isFinite(a) && Number.isFinite(b);
  switch (op) {
    case ">=":
      return numeric && a >= b;
    case "<=":
      return numeric && a <= b;
    case "==":
      return numeric ? a === b : String(left).toLowerCase() === String(right).toLowerCase();
    case "contains":
      return String(left).toLowerCase().includes(String(right).toLowerCase());
    default:
      return false;
  }
}

// "total" follows "harga" times the latest number answer once both exist.
function withTotal(vars, numberVar) {
  if (vars.harga !== undefined && numberVar && vars[numberVar] !== undefined) {
    vars.total = Number(vars.harga) * Number(String(vars[numberVar]).replace(",", "."));
  }
  return vars;
}

/** One customer message against the flow; {steps, state}. */
export function simulate(flow, stateIn, message) {
  const nodes = Array.isArray(flow.nodes) ? flow.nodes : [];
  const text = String(message ?? "").trim();
  const lower = text.toLowerCase();
  const steps = [];
  let state = stateIn && typeof stateIn === "object" ? structuredClone(stateIn) : null;
  const hint = hintLine(flow);

  const reply = (body, media) => {
    let out = body;
    if (hint && state && !state.hinted) {
      out = out ? `${out}\n\n${hint}` : hint;
      state.hinted = true;
    }
    const step = { kind: "reply", text: out };
    if (media) step.media = media;
    steps.push(step);
  };
  const end = (reason) => {
    steps.push({ kind: "end", text: reason });
    return { steps, state: null };
  };

  if (!state) {
    const triggers = (flow.trigger ?? []).map((w) => String(w).toLowerCase()).filter(Boolean);
    if (!triggers.some((w) => lower.includes(w))) {
      return { steps: [{ kind: "nomatch" }], state: null };
    }
    state = { node_id: null, vars: {}, hinted: false, number_var: "" };
    return walk(0);
  }

  state.vars = state.vars && typeof state.vars === "object" ? state.vars : {};
  if ((flow.escape ?? []).some((w) => String(w).toLowerCase() === lower)) {
    steps.push({
      kind: "reply",
      text: flow.escape_reply?.trim() ? flow.escape_reply : DEFAULT_ESCAPE_REPLY,
    });
    return end("escaped");
  }
  const at = nodes.findIndex((n) => n.id === state.node_id);
  if (at < 0) return end("node_missing");
  const node = nodes[at];

  if (node.type === "ask") {
    const check = VALIDATORS[node.validate] ?? VALIDATORS.text;
    if (text === "" || !check(text, node)) return invalid(node, text);
    if (node.save) {
      state.vars[node.save] = text;
      steps.push({ kind: "saved", var: node.save, value: text });
      if (node.validate === "number") state.number_var = node.save;
      withTotal(state.vars, state.number_var);
    }
    return walk(at + 1);
  }
  if (node.type === "choice") {
    const options = node.options ?? [];
    const byNumber = /^\d+$/.test(text) ? options[Number(text) - 1] : undefined;
    const chosen = byNumber ?? options.find((o) => String(o.label ?? "").toLowerCase() === lower);
    if (!chosen) return invalid(node, text);
    if (node.save) {
      state.vars[node.save] = chosen.label;
      steps.push({ kind: "saved", var: node.save, value: chosen.label });
    }
    if (Number(chosen.price) > 0) {
      state.vars.harga = Number(chosen.price);
      steps.push({ kind: "saved", var: "harga", value: String(chosen.price) });
      withTotal(state.vars, state.number_var);
    }
    return walk(at + 1);
  }
  // Waiting anywhere else cannot happen in a sound state; carry on from the next step.
  return walk(at + 1);

  function invalid(node, value) {
    steps.push({ kind: "invalid", value });
    state.hinted = false;
    const again = node.type === "choice" ? menuText(node, state.vars) : fill(node.text, state.vars);
    reply(node.error?.trim() ? fill(node.error, state.vars) : again);
    state.node_id = node.id;
    return { steps, state };
  }

  function walk(start) {
    let index = start;
    for (let walked = 0; ; walked += 1) {
      if (walked >= LOOP_LIMIT) return end("loop");
      if (index >= nodes.length) return end("finished");
      const node = nodes[index];
      switch (node.type) {
        case "message":
          reply(fill(node.text, state.vars), node.media);
          index += 1;
          break;
        case "ask":
          reply(fill(node.text, state.vars));
          state.node_id = node.id;
          return { steps, state };
        case "choice":
          reply(menuText(node, state.vars));
          state.node_id = node.id;
          return { steps, state };
        case "condition": {
          const left = state.vars[node.var] ?? "";
          const pass = compare(node.op, String(left), String(node.value ?? ""));
          steps.push({
            kind: "check",
            var: node.var ?? "",
            op: node.op ?? "",
            value: node.value ?? "",
            pass,
          });
          const target = pass ? node.then : node.else;
          if (!target) {
            index += 1;
          } else {
            index = nodes.findIndex((n) => n.id === target);
            if (index < 0) return end("node_missing");
          }
          break;
        }
        case "action":
          for (const action of node.actions ?? []) {
            const step = { kind: "action", action: structuredClone(action) };
            if (action.kind === "crm") step.vars = structuredClone(state.vars);
            steps.push(step);
            if (action.kind === "handover") return end("handover");
          }
          index += 1;
          break;
        case "end":
          return end("finished");
        default:
          index += 1;
      }
    }
  }
}
