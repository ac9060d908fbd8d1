export function deviceView(device) {
  return {
    jid: device.jid,
    name: device.name,
    push_name: device.push_name,
    connected: device.connected,
    relays: device.relays.map((r) => ({ id: r.id, label: r.label })),
    relay_active: device.relay_active,
  };
}
