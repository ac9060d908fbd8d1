export const DEMO_PASSWORD = "demo-pelaso";

export const OWNER_ID = 1;
export const AGENT_ID = 2;

export function seedUsers() {
  return [
    {
      id: OWNER_ID,
      email: "owner@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Rina",
      last_name: "Kusumawati",
      full_name: "Rina Kusumawati",
    },
    {
      id: AGENT_ID,
      email: "agent@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Dimas",
      last_name: "Prasetyo",
      full_name: "Dimas Prasetyo",
    },
  ];
}
