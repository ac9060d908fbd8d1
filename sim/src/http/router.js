// A small path router. Patterns are "/"-separated; a ":name" segment matches one
// percent-decoded path segment and lands in `params.name`.
//
// Route options understood by the API dispatcher:
//   auth: false         no access token needed (default: needed)
//   org: true           the X-Organization header must name one of the user's orgs
//   permission: "key"   the user's membership there must grant this key (implies org)
export function createRouter() {
  const routes = [];

  function add(method, pattern, handler, options = {}) {
    routes.push({ method, pattern, segments: pattern.split("/"), handler, options });
    return router;
  }

  function matchSegments(segments, parts) {
    if (segments.length !== parts.length) return null;
    const params = {};
    for (let i = 0; i < segments.length; i += 1) {
      const segment = segments[i];
      if (segment.startsWith(":")) {
        if (parts[i] === "") return null;
        try {
          params[segment.slice(1)] = decodeURIComponent(parts[i]);
        } catch {
          return null;
        }
      } else if (segment !== parts[i]) {
        return null;
      }
    }
    return params;
  }

  // {route, params} on a match; {allowed} when only the method differs; null otherwise.
  function match(method, path) {
    const parts = path.split("/");
    const allowed = [];
    for (const route of routes) {
      const params = matchSegments(route.segments, parts);
      if (!params) continue;
      if (route.method === method) return { route, params };
      allowed.push(route.method);
    }
    return allowed.length > 0 ? { allowed } : null;
  }

  const router = {
    add,
    match,
    get: (pattern, handler, options) => add("GET", pattern, handler, options),
    post: (pattern, handler, options) => add("POST", pattern, handler, options),
    put: (pattern, handler, options) => add("PUT", pattern, handler, options),
    patch: (pattern, handler, options) => add("PATCH", pattern, handler, options),
    delete: (pattern, handler, options) => add("DELETE", pattern, handler, options),
  };
  return router;
}
