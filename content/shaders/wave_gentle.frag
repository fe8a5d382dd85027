// A gentle swell: lower, longer crests and a soft sheen along them (parameters as in wave.vert).
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Time;
uniform float _WaveAmplitude;
uniform float _WaveFrequency;
uniform float _WaveSpeed;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;

void main() {
  float amp = _WaveAmplitude > 0.0 ? _WaveAmplitude : 0.1;
  float freq = _WaveFrequency > 0.0 ? _WaveFrequency : 0.9;
  float speed = _WaveSpeed > 0.0 ? _WaveSpeed : 0.8;
  float x = clamp(v_local.x, 0.0, 1.0);
  float y = v_local.y;
  float phase = 6.2831853 * (freq * x - speed * _Time);
  float crest = 0.45 + amp * (0.8 * sin(phase) + 0.2 * sin(3.1 * phase + 0.4));
  float body = 1.0 - smoothstep(crest - 0.05, crest + 0.05, y);
  if (body <= 0.0) discard;
  vec3 rgb = v_color.rgb * mix(0.72, 1.0, sqrt(sin(3.14159265 * x)));
  float line = 1.0 - smoothstep(0.0, 0.2, crest - y);
  rgb = mix(rgb, min(vec3(1.0), v_color.rgb * 1.15 + 0.25), line * 0.5);
  gl_FragColor = vec4(rgb, v_color.a * body * texture2D(_MainTex, v_uv).a);
}
