// A foaming wave: choppy crests capped with white foam that breaks into flecks (parameters as in wave.vert).
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Time;
uniform float _WaveAmplitude;
uniform float _WaveFrequency;
uniform float _WaveSpeed;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;

// A hash that stays random at medium precision (16-bit floats on many phones).
float hash(vec2 p) { return fract(sin(dot(p, vec2(1.2989, 7.8233))) * 43.7585); }

void main() {
  float amp = _WaveAmplitude > 0.0 ? _WaveAmplitude : 0.14;
  float freq = _WaveFrequency > 0.0 ? _WaveFrequency : 2.2;
  float speed = _WaveSpeed > 0.0 ? _WaveSpeed : 1.6;
  float x = clamp(v_local.x, 0.0, 1.0);
  float y = v_local.y;
  float phase = 6.2831853 * (freq * x - speed * _Time);
  float crest = 0.5 + amp * (0.6 * sin(phase) + 0.4 * abs(sin(1.7 * phase + 1.1)) - 0.2);
  float body = 1.0 - smoothstep(crest - 0.025, crest + 0.025, y);
  if (body <= 0.0) discard;
  vec3 rgb = v_color.rgb * mix(0.75, 1.0, sqrt(sin(3.14159265 * x)));
  float foam = 1.0 - smoothstep(0.0, 0.14, crest - y);
  vec2 cell = floor(vec2(x * 24.0 - _Time * 3.0, y * 10.0));
  float fleck = step(0.7, hash(cell)) * (1.0 - smoothstep(0.0, 0.3, crest - y));
  rgb = mix(rgb, vec3(0.97, 0.99, 1.0), max(foam * 0.75, fleck * 0.5));
  gl_FragColor = vec4(rgb, v_color.a * body * texture2D(_MainTex, v_uv).a);
}
