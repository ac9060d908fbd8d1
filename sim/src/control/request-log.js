// Counts requests by path and keeps the most recent ones as they arrived,
// headers in their original order and spelling.
export function createRequestLog(limit) {
  let counts = new Map();
  let entries = [];
  let lastId = 0;

  return {
    record({ method, path, query, rawHeaders, body }) {
      counts.set(path, (counts.get(path) ?? 0) + 1);
      const headers = [];
      for (let i = 0; i < rawHeaders.length; i += 2)
        headers.push([rawHeaders[i], rawHeaders[i + 1]]);
      lastId += 1;
      entries.push({
        id: lastId,
        method,
        path,
        query,
        headers,
        body: body.toString("utf8"),
        body_size: body.length,
      });
      if (entries.length > limit()) entries = entries.slice(-limit());
    },

    counts() {
      return Object.fromEntries(counts);
    },

    entries({ path, limit: max } = {}) {
      const picked = path === undefined ? entries : entries.filter((e) => e.path === path);
      return max === undefined ? picked : picked.slice(-max);
    },

    clear() {
      counts = new Map();
      entries = [];
    },
  };
}
